#pragma once

// The one emitter of the table layout: struct literals of zelk::Map and
// zelk::OrderedMap that carry the hash key, the displacement pairs, the
// slot-to-entry index table (ordered kind only) and the entries, wrapped in
// zelk::Set or zelk::OrderedSet for the sets. Its sinks are the token
// streams of the macros (StreamSink, the C interface's reply records) and
// the source text of the build-time tables (TextSink).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zelk/generator/hash_state.h"
#include "zelk/macros/error.h"
#include "zelk/macros/input.h"
#include "zelk/macros/spelling.h"
#include "zelk/macros/token.h"
#include "zelk/shared/vocabulary.h"

namespace zelk::macros {

// Where the emitter writes a table's layout, in order: the tokens it
// creates, all at the sink's call-site span, and the groups it opens and
// closes, also at the call site. Two kinds of sink take it, and what each
// takes besides is its own: a TokenSink (a macro's output) takes the user's
// own trees, a TextSink (a build-time table's source) takes source text.
// An entry list is written for one kind of sink (EntryList<Sink>), so that
// entries of the wrong kind for a sink do not compile.
class LayoutSink {
 public:
  virtual void ident(std::string_view text) = 0;
  virtual void punct(char c, Spacing spacing) = 0;
  // The decimal digits of `value` directly followed by `suffix`: 7u64, 0u32.
  virtual void integer(std::uint64_t value, std::string_view suffix) = 0;
  virtual void open(Delimiter delimiter) = 0;
  virtual void close() = 0;
  // A hint: about this many trees follow in the group now open.
  virtual void expect(std::size_t trees) = 0;
  // A hint: a text sink starts a new line here, indented one step more
  // than the group now open. Token sinks ignore it.
  virtual void line_break() {}

  void punct(char c) { punct(c, Spacing::Alone); }
  // "::": the first ":" joint, the second alone.
  void path_separator() {
    punct(':', Spacing::Joint);
    punct(':', Spacing::Alone);
  }

 protected:
  ~LayoutSink() = default;
};

// A macro's output: the layout's tokens, the user's trees with their spans
// and origins, and trees made elsewhere (compile errors) with their own
// spans. A sink that builds a TokenStream serves the stand-in host and the
// tests; the C ABI writes reply records straight away, without building the
// output first.
class TokenSink : public LayoutSink {
 public:
  // The trees the expression was read from, with their spans and origins.
  virtual void trees(const Expr& expr) = 0;
  virtual void append(TokenStream trees) = 0;
  // The entries' tuples `(key, value)` of the user's own trees around a
  // created ",", separated by created ",", in the order `order` names the
  // entries (as written without `order`). One call for the whole list:
  // the entries are visited in slot order, at random, and each sink has its
  // own way of making that cheap.
  virtual void entry_list(std::span<const Entry> entries, std::optional<std::span<const std::size_t>> order) = 0;

 protected:
  ~TokenSink() = default;
};

// Builds the TokenStream that a sink is given.
class StreamSink final : public TokenSink {
 public:
  explicit StreamSink(Span call_site) : span_(call_site), open_(1) {}

  void ident(std::string_view text) override { created(TokenTree::Kind::Ident).text = text; }
  void punct(char c, Spacing spacing) override {
    TokenTree& t = created(TokenTree::Kind::Punct);
    t.text.assign(1, c);
    t.spacing = spacing;
  }
  using LayoutSink::punct;
  void integer(std::uint64_t value, std::string_view suffix) override {
    created(TokenTree::Kind::Literal).text = spelling::integer(value, suffix);
  }
  void open(Delimiter delimiter) override {
    delimiters_.push_back(delimiter);
    open_.emplace_back();
  }
  void close() override;
  void expect(std::size_t trees) override { top().reserve(top().size() + trees); }
  void trees(const Expr& expr) override { expr.append_tokens(top()); }
  void append(TokenStream trees) override;
  void entry_list(std::span<const Entry> entries, std::optional<std::span<const std::size_t>> order) override;

  // The output; every group opened has been closed.
  TokenStream take();

 private:
  TokenStream& top() { return open_.back(); }
  // A tree made in place at the end of the open group, at the call site.
  TokenTree& created(TokenTree::Kind kind) {
    TokenTree& t = top().emplace_back();
    t.kind = kind;
    t.span = span_;
    return t;
  }
  Span span_;
  std::vector<TokenStream> open_;  // innermost last; the first is the output
  std::vector<Delimiter> delimiters_;
};

// Source text: the tokens spaced as a person would write them, each group
// that holds a line break with its contents indented by four spaces a
// level and its closing delimiter on a line of its own. Integers are
// spelled with digit separators, which a user's lints ask of source. It
// takes no user trees: the entries come as source text (source()).
class TextSink final : public LayoutSink {
 public:
  void ident(std::string_view text) override { token(text, Kind::Word); }
  void punct(char c, Spacing spacing) override;
  using LayoutSink::punct;
  void integer(std::uint64_t value, std::string_view suffix) override;
  void open(Delimiter delimiter) override;
  void close() override;
  void expect(std::size_t) override {}
  void line_break() override;

  // A literal or an expression given as its source, placed as one token.
  // `write` appends the text to the string it is given.
  template <class Write>
  void source(Write&& write) {
    space_before(Kind::Word);
    write(out_);
    last_ = Kind::Word;
  }
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

  // The text; every group opened has been closed.
  std::string take();

 private:
  // What the last token was, for the space before the next.
  enum class Kind : std::uint8_t { Start, Word, Open, Close, Comma, Colon, JointColon, Path, Ampersand, Other };
  struct Group {
    char close;
    bool broken;  // holds a line break
  };
  void token(std::string_view text, Kind kind);
  void space_before(Kind next);
  void new_line(std::size_t depth);
  std::size_t broken_depth() const;

  std::string out_;
  std::vector<Group> open_;
  Kind last_ = Kind::Start;
  bool break_pending_ = false;
};

// The paths of the types a table names: zelk::Map and the rest for a
// macro's expansion, their aliases in zelk::__build for source text; the
// same in zelk::fast (zelk::__build::fast) for a table of the fast hash.
enum class TypePaths : std::uint8_t { Crate, Build, FastCrate, FastBuild };

// The paths of a table of that hash, for a macro's expansion or for source.
constexpr TypePaths type_paths(ZelkHashKind hash, bool source) {
  if (hash == ZELK_HASH_FAST) return source ? TypePaths::FastBuild : TypePaths::FastCrate;
  return source ? TypePaths::Build : TypePaths::Crate;
}

// Which of the two map expressions a table is.
enum class EmitterKind : std::uint8_t { Map, OrderedMap };

// The entries a table lists, for one kind of sink. The emitter decides where
// they go; each kind of entry writes its tuples `(key, value)`, separated by
// ",", its own way.
//
// The tuples are the one part of the layout written by more than one path,
// each the fast one for its sink, and tests hold the paths together:
//   - StreamSink::entry_list (emit.cpp), the token stream of the stand-in
//     host and the tests;
//   - ReplySink::entry_list (reply_sink.cpp), the reply records: every tree
//     by origin, written in place in one pass, or tree by tree where a
//     tuple holds a tree of the library's own (a set entry's `()`).
//     CEntry.TheReplyWrittenAsEmittedIsTheExpansionItself (abi_test.cpp)
//     decodes its records for maps and sets of all four macros and compares
//     them with StreamSink's stream, spans and origins included;
//   - SourceEntries::write (table_abi.cpp), the build-time source.
//     TableAbi.WritesTheMacrosExpansion (table_abi_test.cpp) compares its
//     text with the macros' expansion token for token, and zelk_build's
//     tests/layout pins the text byte for byte.
template <class Sink>
class EntryList {
 public:
  virtual std::size_t size() const = 0;
  virtual const ParsedKey& key(std::size_t i) const = 0;
  // `#[cfg(<narrower targets>)] ::core::compile_error! { "..." }`, the
  // guard of a table whose usize or isize key some targets cannot hold
  // (see WidthGuard).
  virtual void write_guard(Sink& out, const WidthGuard& guard) const = 0;
  // The tuples in the order `order` names the entries (as written without).
  virtual void write(Sink& out, std::optional<std::span<const std::size_t>> order) const = 0;

 protected:
  ~EntryList() = default;
};

// The entries of a macro call: the user's own trees, through the sink's
// entry_list.
class TokenEntries final : public EntryList<TokenSink> {
 public:
  explicit TokenEntries(std::span<const Entry> entries) : entries_(entries) {}
  std::size_t size() const override { return entries_.size(); }
  const ParsedKey& key(std::size_t i) const override { return entries_[i].key.constant; }
  // At the key's span, so that the compiler points at it.
  void write_guard(TokenSink& out, const WidthGuard& guard) const override;
  void write(TokenSink& out, std::optional<std::span<const std::size_t>> order) const override {
    out.entry_list(entries_, order);
  }

 private:
  std::span<const Entry> entries_;
};

// The table expression (inside `{ <guard> ... }` where a usize or isize key
// needs a wider pointer than some targets have): for EmitterKind::Map
//   zelk::Map { key: K, disps: &[(a, b), ...], entries: &[(k, v), ...], }
// with the entries in slot order, for EmitterKind::OrderedMap
//   zelk::OrderedMap { key: K, disps: &[...], idxs: &[i, ...], entries: &[...], }
// with the entries in the order written and idxs mapping slot to position,
// and around either `zelk::<wrapper> { map: ... }` when `wrapper` is not
// empty (Set, OrderedSet); the types named by `paths`. Throws
// shared::Panic if the state names an entry index out of range or one
// entry in two slots (a broken search, never valid input).
// Written for the two kinds of sink, TokenSink and TextSink; the entries
// decide which.
template <class Sink>
void emit_table(std::type_identity_t<Sink>& out, EmitterKind kind, std::string_view wrapper,
                const EntryList<Sink>& entries, const generator::HashState& state, TypePaths paths = TypePaths::Crate);
extern template void emit_table<TokenSink>(TokenSink&, EmitterKind, std::string_view, const EntryList<TokenSink>&,
                                           const generator::HashState&, TypePaths);
extern template void emit_table<TextSink>(TextSink&, EmitterKind, std::string_view, const EntryList<TextSink>&,
                                          const generator::HashState&, TypePaths);

// The map expressions of a macro call's entries.
void emit_map(TokenSink& out, std::span<const Entry> entries, const generator::HashState& state);
void emit_ordered_map(TokenSink& out, std::span<const Entry> entries, const generator::HashState& state);

// The same expressions as token streams, every created token at `call_site`.
TokenStream build_map(std::span<const Entry> entries, generator::HashState state, Span call_site);
TokenStream build_ordered_map(std::span<const Entry> entries, generator::HashState state, Span call_site);

// `::core::compile_error! { "message" }` for every message, in order: the
// tokens at the message's start span, the braces and the text at its end
// span, so that the compiler reports the error over that range.
TokenStream compile_errors(const MacroError& error);

}  // namespace zelk::macros
