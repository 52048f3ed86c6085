// The record codec of the macros' C interface: requests decoded into token
// streams, token streams encoded as reply records (see abi.h for the
// format), and the reply's allocation. The entry point and the reply sink
// that writes an expansion's records as it is emitted stand above it, in
// reply_sink.cpp.

#include "zelk/macros/abi.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "byte_reader.h"
#include "zelk/shared/panic.h"

namespace zelk::macros::wire {
namespace {

using shared::Panic;

Delimiter delimiter_of(std::uint8_t code) {
  switch (code) {
    case ZELK_DELIMITER_PARENTHESIS: return Delimiter::Parenthesis;
    case ZELK_DELIMITER_BRACE: return Delimiter::Brace;
    case ZELK_DELIMITER_BRACKET: return Delimiter::Bracket;
    case ZELK_DELIMITER_NONE: return Delimiter::None;
  }
  throw Panic("zelk_macros: unknown delimiter in token records");
}

bool raw_of(std::uint8_t code) {
  if (code > 1) throw Panic("zelk_macros: unknown identifier flag in token records");
  return code == 1;
}

std::uint8_t spacing_code(Spacing s) { return s == Spacing::Joint ? ZELK_SPACING_JOINT : ZELK_SPACING_ALONE; }

Spacing spacing_of(std::uint8_t code) {
  switch (code) {
    case ZELK_SPACING_ALONE: return Spacing::Alone;
    case ZELK_SPACING_JOINT: return Spacing::Joint;
  }
  throw Panic("zelk_macros: unknown spacing in token records");
}

struct IntegerSuffix {
  std::uint8_t code;  // ZELK_SUFFIX_*
  std::string_view text;
};
constexpr IntegerSuffix kIntegerSuffixes[] = {
    {ZELK_SUFFIX_U32, "u32"}, {ZELK_SUFFIX_U64, "u64"}, {ZELK_SUFFIX_USIZE, "usize"}};

// The suffix of an integer record's code.
std::string_view suffix_of(std::uint8_t code) {
  for (const IntegerSuffix& suffix : kIntegerSuffixes) {
    if (suffix.code == code) return suffix.text;
  }
  throw Panic("zelk_macros: unknown integer suffix in token reply");
}

// Writes `t` as an integer record when it is a literal that the record rebuilds to
// exactly the same text: decimal digits without leading zeros and one of the
// suffixes, with a value that fits the suffix's type.
bool write_integer(Writer& w, const TokenTree& t) {
  if (!t.is_literal()) return false;
  std::string_view text = t.text;
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || digits > 20 || (digits > 1 && text[0] == '0')) return false;
  for (const IntegerSuffix& suffix : kIntegerSuffixes) {
    if (text.substr(digits) != suffix.text) continue;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
      auto digit = static_cast<std::uint64_t>(text[i] - '0');
      if (value > (UINT64_MAX - digit) / 10) return false;
      value = value * 10 + digit;
    }
    if (suffix.code == ZELK_SUFFIX_U32 && value > UINT32_MAX) return false;
    w.tag(Tag::Integer);
    w.u32(t.span.id);
    w.u8(suffix.code);
    w.u64(value);
    return true;
  }
  return false;
}

// Writes one tree's own record: the whole tree for a leaf, the opening record
// for a group. Spans are checked here so that the reply never names a span
// the host does not have.
void write_head(Writer& w, const TokenTree& t, std::uint32_t span_count) {
  auto span = [&](Span s) {
    if (s.id >= span_count) throw Panic("zelk_macros: span id " + std::to_string(s.id) + " out of range");
    w.u32(s.id);
  };
  switch (t.kind) {
    case TokenTree::Kind::Ident:
      w.tag(Tag::Ident);
      span(t.span);
      w.u8(t.raw ? 1 : 0);
      w.text(t.text);
      return;
    case TokenTree::Kind::Punct:
      if (t.text.size() != 1) throw Panic("zelk_macros: punctuation must be one character");
      w.tag(Tag::Punct);
      span(t.span);
      w.u8(static_cast<std::uint8_t>(t.text[0]));
      w.u8(spacing_code(t.spacing));
      return;
    case TokenTree::Kind::Literal:
      w.tag(Tag::Literal);
      span(t.span);
      w.text(t.text);
      return;
    case TokenTree::Kind::Group:
      w.tag(Tag::Open);
      w.u8(delimiter_code(t.delimiter));
      span(t.span);
      span(t.open);
      span(t.close);
      return;
  }
  throw Panic("zelk_macros: unknown token kind");
}

// True when `out` is `in` in every part, so that sending the host's own tree
// back by number loses nothing. Recursion is bounded by the depth of `in`,
// which decoding limited.
bool same_tree(const TokenTree& out, const TokenTree& in) {
  if (out.kind != in.kind || out.origin != in.origin || out.span != in.span) return false;
  switch (in.kind) {
    case TokenTree::Kind::Ident: return out.text == in.text && out.raw == in.raw;
    case TokenTree::Kind::Punct: return out.text == in.text && out.spacing == in.spacing;
    case TokenTree::Kind::Literal: return out.text == in.text;
    case TokenTree::Kind::Group:
      if (out.delimiter != in.delimiter || out.open != in.open || out.close != in.close ||
          out.stream.size() != in.stream.size()) {
        return false;
      }
      for (std::size_t i = 0; i < in.stream.size(); ++i) {
        if (!same_tree(out.stream[i], in.stream[i])) return false;
      }
      return true;
  }
  return false;
}

// Every input tree by origin; index 0 (no origin) stays empty.
std::vector<const TokenTree*> index_by_origin(const TokenStream& trees) {
  std::vector<const TokenTree*> index{nullptr};
  std::vector<std::pair<const TokenStream*, std::size_t>> stack{{&trees, 0}};
  while (!stack.empty()) {
    auto& [stream, i] = stack.back();
    if (i == stream->size()) {
      stack.pop_back();
      continue;
    }
    const TokenTree& t = (*stream)[i++];
    index.push_back(&t);
    if (t.is_group()) stack.emplace_back(&t.stream, 0);
  }
  return index;
}

// What a created run's text may hold: the punctuation characters the
// compiler's tokens use, identifier characters, and the three visible pairs
// of delimiters.
bool is_punct_char(char c) { return std::string_view("=<>!~+-*/%^&|@.,;:#$?").find(c) != std::string_view::npos; }
bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!is_word_char(c)) return false;
  }
  return true;
}

// Appends the text of `t`, a tree the library created at the call site, to
// `out` and counts its tokens; false (with `out` partly written) when the
// text would not lex back to exactly `t`. `next` is the sibling that follows
// `t`, if any. Recursion is bounded by the depth of created groups: a tree
// with an origin ends it at once.
bool created_text(const TokenTree& t, const TokenTree* next, std::string& out, std::size_t& tokens) {
  if (t.origin != kNoOrigin || t.span != Span{0}) return false;
  switch (t.kind) {
    case TokenTree::Kind::Ident:
      // Plain words only; the first character decides ident or number.
      if (t.raw || !is_word(t.text) || is_digit(t.text[0])) return false;
      out.append(t.text).push_back(' ');
      break;
    case TokenTree::Kind::Literal:
      // Numbers only: digits first, then digits or suffix letters.
      if (!is_word(t.text) || !is_digit(t.text[0])) return false;
      out.append(t.text).push_back(' ');
      break;
    case TokenTree::Kind::Punct: {
      if (t.text.size() != 1 || !is_punct_char(t.text[0])) return false;
      out.push_back(t.text[0]);
      if (t.spacing == Spacing::Joint) {
        // Joint means the next character is the next punctuation; "//" and
        // "/*" would start a comment.
        if (next == nullptr || !next->is_punct() || t.text[0] == '/') return false;
      } else {
        out.push_back(' ');
      }
      break;
    }
    case TokenTree::Kind::Group: {
      if (t.delimiter == Delimiter::None || t.open != Span{0} || t.close != Span{0}) return false;
      out.push_back(opening_char(t.delimiter));
      out.push_back(' ');
      for (std::size_t i = 0; i < t.stream.size(); ++i) {
        const TokenTree* after = i + 1 < t.stream.size() ? &t.stream[i + 1] : nullptr;
        if (!created_text(t.stream[i], after, out, tokens)) return false;
      }
      out.push_back(closing_char(t.delimiter));
      out.push_back(' ');
      tokens += 2;
      return true;
    }
  }
  ++tokens;
  return true;
}

// The trees of a created run's text, all at the call site: the reverse of
// created_text.
void lex_created(std::string_view text, TokenStream& out) {
  std::vector<TokenStream*> open{&out};
  std::vector<char> closers;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ') {
      ++i;
    } else if (c == '(' || c == '{' || c == '[') {
      Delimiter d = c == '(' ? Delimiter::Parenthesis : c == '{' ? Delimiter::Brace : Delimiter::Bracket;
      open.back()->push_back(TokenTree::group(d, {}, Span{0}));
      open.push_back(&open.back()->back().stream);
      closers.push_back(closing_char(d));
      ++i;
    } else if (c == ')' || c == '}' || c == ']') {
      if (closers.empty() || closers.back() != c) throw Panic("zelk_macros: unbalanced group in token text");
      closers.pop_back();
      open.pop_back();
      ++i;
    } else if (is_word_char(c)) {
      std::size_t end = i;
      while (end < text.size() && is_word_char(text[end])) ++end;
      std::string word(text.substr(i, end - i));
      open.back()->push_back(is_digit(c) ? TokenTree::literal(std::move(word), Span{0})
                                         : TokenTree::ident(std::move(word), Span{0}));
      i = end;
    } else if (is_punct_char(c)) {
      bool joint = i + 1 < text.size() && is_punct_char(text[i + 1]);
      open.back()->push_back(TokenTree::punct(c, joint ? Spacing::Joint : Spacing::Alone, Span{0}));
      ++i;
    } else {
      throw Panic("zelk_macros: unexpected character in token text");
    }
  }
  if (!closers.empty()) throw Panic("zelk_macros: unbalanced group in token text");
}

// What tells reading a request from reading a reply. A template argument,
// so that each reader is compiled without the checks it does not make.
struct RecordRules {
  bool check_spans;     // span ids must be below the span count
  bool number_origins;  // trees get origins 1, 2, 3 ... in preorder
  bool limit_depth;     // groups nested deeper than kMaxNesting are a compile error
  bool reply_records;   // INTEGER and REUSE records may stand; they make the records a reply
};

inline constexpr RecordRules kRequestRules{
    .check_spans = true, .number_origins = true, .limit_depth = true, .reply_records = false};
inline constexpr RecordRules kReplyRules{
    .check_spans = false, .number_origins = false, .limit_depth = false, .reply_records = true};

// Reads all of `records` into `out`: the MacroError for nesting too deep, or
// nothing. `by_origin` resolves REUSE records. Throws shared::Panic on malformed
// records. The reader is local, so that its position can stay in a register
// across the allocations of the loop.
template <RecordRules kRules>
std::optional<MacroError> read_records(std::span<const std::uint8_t> records, std::uint32_t span_count,
                                       const std::vector<const TokenTree*>& by_origin, TokenStream& out) {
  ByteReader r(records, kTruncatedRecords);
  const char* unknown_record = kRules.reply_records ? "zelk_macros: unknown record in token reply"
                                                    : "zelk_macros: unknown record in token request";
  auto span = [&] {
    std::uint32_t id = r.u32();
    if (kRules.check_spans && id >= span_count) throw Panic("zelk_macros: span id out of range in token records");
    return Span{id};
  };
  // The streams being filled, innermost last. A parent stream is not touched
  // while one of its groups is open, so the pointers stay valid.
  std::vector<TokenStream*> open{&out};
  Origin next_origin = 1;
  while (!r.at_end()) {
    auto tag = static_cast<Tag>(r.u8());
    TokenStream& into = *open.back();
    switch (tag) {
      case Tag::Ident: {
        Span s = span();
        bool raw = raw_of(r.u8());
        into.push_back(TokenTree::ident(r.text(), s, raw));
        break;
      }
      case Tag::Punct: {
        Span s = span();
        char c = static_cast<char>(r.u8());
        into.push_back(TokenTree::punct(c, spacing_of(r.u8()), s));
        break;
      }
      case Tag::Literal: {
        Span s = span();
        into.push_back(TokenTree::literal(r.text(), s));
        break;
      }
      case Tag::Open: {
        Delimiter d = delimiter_of(r.u8());
        Span whole = span();
        Span left = span();
        Span right = span();
        // `open` holds the top level too, so it is the depth of this group.
        if (kRules.limit_depth && open.size() > kMaxNesting) {
          return MacroError::at(left, "delimiters nested deeper than " + std::to_string(kMaxNesting) + " levels");
        }
        into.push_back(TokenTree::group(d, {}, whole, left, right));
        if (kRules.number_origins) into.back().origin = next_origin++;
        open.push_back(&into.back().stream);
        continue;
      }
      case Tag::Close:
        if (open.size() == 1) throw Panic("zelk_macros: unbalanced group in token records");
        open.pop_back();
        continue;
      case Tag::Integer: {
        if constexpr (!kRules.reply_records) throw Panic(unknown_record);
        Span s = span();
        std::string_view suffix = suffix_of(r.u8());
        into.push_back(TokenTree::literal(std::to_string(r.u64()).append(suffix), s));
        break;
      }
      case Tag::Text: {
        if constexpr (!kRules.reply_records) throw Panic(unknown_record);
        std::uint32_t len = r.u32();
        std::span<const std::uint8_t> bytes = r.take(len);
        lex_created(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), into);
        continue;
      }
      case Tag::Reuse: {
        if constexpr (!kRules.reply_records) throw Panic(unknown_record);
        std::uint32_t origin = r.u32();
        if (origin == kNoOrigin || origin >= by_origin.size()) throw Panic("zelk_macros: unknown origin in reply");
        into.push_back(*by_origin[origin]);
        break;
      }
      default: throw Panic(unknown_record);
    }
    if (kRules.number_origins) into.back().origin = next_origin++;
  }
  if (open.size() != 1) throw Panic("zelk_macros: unbalanced group in token records");
  return std::nullopt;
}

// Writes `trees` in preorder without recursion. `write_tree` writes one tree
// and tells whether that record stands for the whole tree; otherwise a
// group's contents follow it, closed by a Close record.
template <class WriteTree>
void write_trees(Writer& w, const TokenStream& trees, WriteTree&& write_tree) {
  std::vector<std::pair<const TokenStream*, std::size_t>> stack{{&trees, 0}};
  while (!stack.empty()) {
    auto& [stream, i] = stack.back();
    if (i == stream->size()) {
      stack.pop_back();
      if (!stack.empty()) w.tag(Tag::Close);
      continue;
    }
    const TokenTree& t = (*stream)[i++];
    if (!write_tree(t) && t.is_group()) stack.emplace_back(&t.stream, 0);
  }
}

}  // namespace

std::uint8_t delimiter_code(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return ZELK_DELIMITER_PARENTHESIS;
    case Delimiter::Brace: return ZELK_DELIMITER_BRACE;
    case Delimiter::Bracket: return ZELK_DELIMITER_BRACKET;
    case Delimiter::None: return ZELK_DELIMITER_NONE;
  }
  throw Panic("zelk_macros: unknown delimiter");
}

// How many trees `trees` holds, nested ones included: the highest origin.
std::size_t count_trees(const TokenStream& trees) {
  std::size_t count = 0;
  std::vector<const TokenStream*> stack{&trees};
  while (!stack.empty()) {
    const TokenStream* stream = stack.back();
    stack.pop_back();
    count += stream->size();
    for (const TokenTree& t : *stream) {
      if (t.is_group()) stack.push_back(&t.stream);
    }
  }
  return count;
}

// Writes reply records of `output` in preorder without recursion, as
// write_trees does, but reads each stream in runs: created siblings that
// make a long enough text cross as one TEXT record. An input tree named by
// `by_origin` and not yet in `reused` goes back by origin.
void write_reply_trees(Writer& w, const TokenStream& output, const std::vector<const TokenTree*>& by_origin,
                       std::vector<bool>& reused, std::uint32_t span_count) {
  std::string text;
  std::vector<std::pair<const TokenStream*, std::size_t>> stack{{&output, 0}};
  while (!stack.empty()) {
    auto& [stream, i] = stack.back();
    if (i == stream->size()) {
      stack.pop_back();
      if (!stack.empty()) w.tag(Tag::Close);
      continue;
    }
    text.clear();
    std::size_t tokens = 0;
    std::size_t run_end = i;
    while (run_end < stream->size()) {
      std::size_t mark = text.size();
      std::size_t counted = tokens;
      const TokenTree* next = run_end + 1 < stream->size() ? &(*stream)[run_end + 1] : nullptr;
      if (!created_text((*stream)[run_end], next, text, tokens)) {
        text.resize(mark);
        tokens = counted;
        break;
      }
      ++run_end;
    }
    if (tokens >= kMinTextRun) {
      w.tag(Tag::Text);
      w.text(text);
      i = run_end;
      continue;
    }
    const TokenTree& t = (*stream)[i++];
    if (t.origin != kNoOrigin && t.origin < by_origin.size() && !reused[t.origin] &&
        same_tree(t, *by_origin[t.origin])) {
      reused[t.origin] = true;
      w.tag(Tag::Reuse);
      w.u32(t.origin);
      continue;
    }
    if (t.span.id < span_count && write_integer(w, t)) continue;
    write_head(w, t, span_count);
    if (t.is_group()) stack.emplace_back(&t.stream, 0);
  }
}

std::vector<std::uint8_t> encode_request(const TokenStream& trees, std::uint32_t span_count) {
  std::vector<std::uint8_t> out;
  Writer w(out);
  w.u32(span_count);
  write_trees(w, trees, [&](const TokenTree& t) {
    write_head(w, t, span_count);
    return false;
  });
  return out;
}

Result<Input> decode_request(std::span<const std::uint8_t> bytes) {
  ByteReader header(bytes, kTruncatedRecords);
  Input input;
  input.span_count = header.u32();
  if (auto error = read_records<kRequestRules>(header.rest(), input.span_count, {}, input.trees)) {
    return std::move(*error);
  }
  return input;
}

std::vector<std::uint8_t> encode_reply(const TokenStream& output, const Input& input) {
  std::vector<const TokenTree*> by_origin = index_by_origin(input.trees);
  std::vector<bool> reused(by_origin.size());
  std::vector<std::uint8_t> out;
  Writer w(out);
  write_reply_trees(w, output, by_origin, reused, input.span_count);
  return out;
}

TokenStream decode_reply(std::span<const std::uint8_t> bytes, const Input& input) {
  std::vector<const TokenTree*> by_origin = index_by_origin(input.trees);
  TokenStream result;
  // Without a depth limit there is no error to return: only panics.
  [[maybe_unused]] std::optional<MacroError> error = read_records<kReplyRules>(bytes, 0, by_origin, result);
  assert(!error);
  return result;
}

}  // namespace zelk::macros::wire

ZelkReply zelk::macros::wire::reply_of(std::span<const std::uint8_t> bytes, ZelkStatus status) noexcept {
  const std::size_t len = bytes.size();
  auto* data = static_cast<std::uint8_t*>(std::malloc(len == 0 ? 1 : len));
  if (data == nullptr) return ZelkReply{nullptr, 0, ZELK_STATUS_OUT_OF_MEMORY};
  if (len != 0) std::memcpy(data, bytes.data(), len);
  return ZelkReply{data, len, static_cast<std::uint32_t>(status)};
}

ZelkReply zelk::macros::wire::reply_of(std::string_view text, ZelkStatus status) noexcept {
  return reply_of(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), status);
}

extern "C" void zelk_free(std::uint8_t* data, std::size_t /*len*/) noexcept { std::free(data); }
