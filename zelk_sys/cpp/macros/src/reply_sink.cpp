// The macros' entry point over the record codec (abi.cpp): a call's request
// decoded, run through the pipeline, and its expansion written as reply
// records as the emitter goes, by a sink with fast paths for the entry lists
// that know the table's layout, so that a large table's reply is written in
// place in one pass (see ReplySink).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "byte_reader.h"
#include "zelk/macros/abi.h"
#include "zelk/macros/emit.h"
#include "zelk/macros/entry.h"
#include "zelk/shared/panic.h"

namespace zelk::macros::wire {
namespace {

using shared::Panic;

// Writes an emitter's output as reply records as it comes, without building
// it first: the user's trees by origin, the created tokens between them
// gathered per group and written when a user tree or the group's end comes,
// so that a long created run crosses as one text. A group is written as
// records only once it holds a user tree; until then it is created tokens
// of its parent.
class ReplySink final : public TokenSink {
 public:
  ReplySink(Writer& w, std::uint32_t span_count, std::size_t input_trees)
      : w_(w), span_count_(span_count), input_trees_(input_trees), levels_(1) {
    levels_[0].written = true;
  }

  void ident(std::string_view text) override { pending().push_back(TokenTree::ident(std::string(text), Span{0})); }
  void punct(char c, Spacing spacing) override { pending().push_back(TokenTree::punct(c, spacing, Span{0})); }
  void integer(std::uint64_t value, std::string_view suffix) override {
    pending().push_back(TokenTree::literal(std::to_string(value).append(suffix), Span{0}));
  }
  void open(Delimiter delimiter) override { levels_.push_back(Level{delimiter, false, {}}); }
  void close() override {
    if (levels_.size() == 1) throw Panic("zelk_macros: a group closed that was not open");
    Level level = std::move(levels_.back());
    levels_.pop_back();
    if (level.written) {
      flush(level);
      w_.tag(Tag::Close);
    } else {
      pending().push_back(TokenTree::group(level.delimiter, std::move(level.pending), Span{0}));
    }
  }
  void expect(std::size_t trees) override {
    // Only created tokens wait here; a group of user trees has few between them.
    if (!levels_.back().written) pending().reserve(pending().size() + trees);
  }
  void trees(const Expr& expr) override {
    write_levels();
    flush(levels_.back());
    for (std::uint32_t i = expr.begin; i < expr.end; ++i) {
      const TokenTree& t = (*expr.stream)[i];
      if (t.origin == kNoOrigin) {
        // The library's own tokens (a set entry's unit value).
        TokenStream one{t};
        std::vector<bool> none;
        write_reply_trees(w_, one, {}, none, span_count_);
        continue;
      }
      // The expression's trees are the input's own, unchanged: each goes
      // back by its origin, as the emitter names each entry once.
      if (t.origin > input_trees_) throw Panic("zelk_macros: unknown origin in reply");
      w_.tag(Tag::Reuse);
      w_.u32(t.origin);
    }
  }
  void append(TokenStream trees) override {
    write_levels();
    Level& level = levels_.back();
    for (TokenTree& tree : trees) level.pending.push_back(std::move(tree));
  }

  void entry_list(std::span<const Entry> entries, std::optional<std::span<const std::size_t>> order) override {
    write_levels();
    flush(levels_.back());
    // One pass in the order written gathers what each tuple names into two
    // small tables; the tuples then read those, not the entries and trees,
    // which lie far apart in memory.
    std::vector<std::uint32_t> first(2 * entries.size() + 1);
    std::vector<Ref> refs;
    refs.reserve(4 * entries.size());
    bool all_by_origin = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      for (std::size_t part = 0; part < 2; ++part) {
        const Expr& expr = part == 0 ? entries[i].key.expression : entries[i].value;
        first[2 * i + part] = static_cast<std::uint32_t>(refs.size());
        for (std::uint32_t t = expr.begin; t < expr.end; ++t) {
          const TokenTree& tree = (*expr.stream)[t];
          if (tree.origin > input_trees_) throw Panic("zelk_macros: unknown origin in reply");
          refs.push_back(Ref{tree.origin, &tree});
          all_by_origin = all_by_origin && tree.origin != kNoOrigin;
        }
      }
    }
    first[2 * entries.size()] = static_cast<std::uint32_t>(refs.size());
    const std::size_t count = order ? order->size() : entries.size();
    if (all_by_origin) {
      write_tuples_by_origin(entries.size(), order, first, refs);
      return;
    }
    for (std::size_t k = 0; k < count; ++k) {
      std::size_t i = order ? (*order)[k] : k;
      if (k > 0) put(kComma);
      put(kOpenParenthesis);
      write_refs(first[2 * i], first[2 * i + 1], refs);
      put(kComma);
      write_refs(first[2 * i + 1], first[2 * i + 2], refs);
      w_.tag(Tag::Close);
    }
  }

  // Writes what is still pending; every group opened has been closed.
  void finish() {
    if (levels_.size() != 1) throw Panic("zelk_macros: a group left open");
    flush(levels_[0]);
  }

 private:
  // One of the user's trees in a tuple: by origin, or, for a tree of the
  // library's own (a set entry's unit value), the tree itself.
  struct Ref {
    Origin origin;
    const TokenTree* tree;
  };

  // The records a tuple is made of, at the call site (span id 0).
  static constexpr std::uint8_t kComma[] = {static_cast<std::uint8_t>(Tag::Punct), 0, 0, 0, 0, ',', 0};
  static constexpr std::uint8_t kOpenParenthesis[] = {
      static_cast<std::uint8_t>(Tag::Open), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  static constexpr std::uint8_t kClose = static_cast<std::uint8_t>(Tag::Close);

  template <std::size_t N>
  void put(const std::uint8_t (&record)[N]) {
    std::memcpy(w_.grow(N), record, N);
  }

  // Every tree of every tuple goes back by origin: the records' size is
  // known, and they are written in place in one pass.
  void write_tuples_by_origin(std::size_t entry_count, std::optional<std::span<const std::size_t>> order,
                              const std::vector<std::uint32_t>& first, const std::vector<Ref>& refs) {
    const std::size_t count = order ? order->size() : entry_count;
    std::size_t size = 5 * refs.size() + (sizeof kOpenParenthesis + sizeof kComma + 1) * count;
    if (count > 0) size += sizeof kComma * (count - 1);
    std::uint8_t* out = w_.grow(size);
    auto reuse = [&](std::uint32_t begin, std::uint32_t end) {
      for (std::uint32_t r = begin; r < end; ++r) {
        Origin origin = refs[r].origin;
        out[0] = static_cast<std::uint8_t>(Tag::Reuse);
        for (int b = 0; b < 4; ++b) out[1 + b] = static_cast<std::uint8_t>(origin >> (8 * b));
        out += 5;
      }
    };
    for (std::size_t k = 0; k < count; ++k) {
      std::size_t i = order ? (*order)[k] : k;
      if (k > 0) {
        std::memcpy(out, kComma, sizeof kComma);
        out += sizeof kComma;
      }
      std::memcpy(out, kOpenParenthesis, sizeof kOpenParenthesis);
      out += sizeof kOpenParenthesis;
      reuse(first[2 * i], first[2 * i + 1]);
      std::memcpy(out, kComma, sizeof kComma);
      out += sizeof kComma;
      reuse(first[2 * i + 1], first[2 * i + 2]);
      *out++ = kClose;
    }
  }

  void write_refs(std::uint32_t begin, std::uint32_t end, const std::vector<Ref>& refs) {
    for (std::uint32_t r = begin; r < end; ++r) {
      if (refs[r].origin != kNoOrigin) {
        w_.tag(Tag::Reuse);
        w_.u32(refs[r].origin);
      } else {
        TokenStream one{*refs[r].tree};
        std::vector<bool> none;
        write_reply_trees(w_, one, {}, none, span_count_);
      }
    }
  }

  struct Level {
    Delimiter delimiter = Delimiter::None;
    bool written = false;
    TokenStream pending;  // created trees not yet written, in order
  };

  TokenStream& pending() { return levels_.back().pending; }

  // Writes the open records of the groups not yet written, outermost first,
  // each after what its parent holds before it.
  void write_levels() {
    std::size_t first = levels_.size();
    while (first > 0 && !levels_[first - 1].written) --first;
    for (std::size_t i = first; i < levels_.size(); ++i) {
      flush(levels_[i - 1]);
      w_.tag(Tag::Open);
      w_.u8(delimiter_code(levels_[i].delimiter));
      w_.u32(0);
      w_.u32(0);
      w_.u32(0);
      levels_[i].written = true;
    }
  }

  void flush(Level& level) {
    if (level.pending.empty()) return;
    std::vector<bool> none;
    write_reply_trees(w_, level.pending, {}, none, span_count_);
    level.pending.clear();
  }

  Writer& w_;
  std::uint32_t span_count_;
  std::size_t input_trees_;
  std::vector<Level> levels_;  // innermost last; the first is the output
};

}  // namespace

std::vector<std::uint8_t> expand_records(std::string_view name, ZelkHashKind hash,
                                         std::span<const std::uint8_t> request) {
  const MacroDecl* decl = find_macro(name);
  if (decl == nullptr) throw Panic("zelk_macros: unknown macro `" + std::string(name) + "`");
  Result<Input> input = decode_request(request);
  if (!input) {
    Input spans_only;
    spans_only.span_count = ByteReader(request, kTruncatedRecords).u32();
    return encode_reply(compile_errors(input.error()), spans_only);
  }
  std::vector<std::uint8_t> out;
  Writer w(out);
  ReplySink sink(w, input->span_count, count_trees(input->trees));
  expand_to(sink, *decl, input->trees, Span{0}, nullptr, hash);
  sink.finish();
  return out;
}

}  // namespace zelk::macros::wire

extern "C" ZelkReply zelk_macros_expand(const char* name, std::size_t name_len, std::uint8_t hash,
                                        const std::uint8_t* request, std::size_t request_len) noexcept {
  namespace wire = zelk::macros::wire;
  return wire::guarded_reply("zelk_macros: unknown C++ exception", [&] {
    const std::vector<std::uint8_t> reply =
        wire::expand_records(std::string_view(name, name_len), zelk::macros::hash_kind_of(hash),
                             std::span<const std::uint8_t>(request, request_len));
    return wire::reply_of(reply, ZELK_STATUS_OK);
  });
}
