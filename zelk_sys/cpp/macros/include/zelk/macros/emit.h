#pragma once

// The map expressions: struct literals of zelk::Map and zelk::OrderedMap
// that carry the hash key, the displacement pairs, the slot-to-entry index
// table (ordered kind only) and the user's own key and value tokens.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "zelk/generator/hash_state.h"
#include "zelk/macros/input.h"
#include "zelk/macros/token.h"

namespace zelk::macros {

// Where an emitter writes, in order: the tokens it creates, all at the
// sink's call-site span; the groups it opens and closes, also at the call
// site; the user's own trees, unchanged; and trees made elsewhere (compile
// errors) with their own spans. A sink that builds a TokenStream serves the
// stand-in host and the tests; the C ABI writes reply records straight away,
// without building the output first.
class TokenSink {
 public:
  virtual void ident(std::string_view text) = 0;
  virtual void punct(char c, Spacing spacing) = 0;
  // The decimal digits of `value` directly followed by `suffix`: 7u64, 0u32.
  virtual void integer(std::uint64_t value, std::string_view suffix) = 0;
  virtual void open(Delimiter delimiter) = 0;
  virtual void close() = 0;
  // A hint: about this many trees follow in the group now open.
  virtual void expect(std::size_t trees) = 0;
  // The trees the expression was read from, with their spans and origins.
  virtual void trees(const Expr& expr) = 0;
  virtual void append(TokenStream trees) = 0;
  // The entries' tuples `(key, value)` of the user's own trees around a
  // created ",", separated by created ",", in the order `order` names the
  // entries (as written without `order`). One call for the whole list:
  // the entries are visited in slot order, at random, and each sink has its
  // own way of making that cheap.
  virtual void entry_list(std::span<const Entry> entries, std::optional<std::span<const std::size_t>> order) = 0;

  void punct(char c) { punct(c, Spacing::Alone); }
  // "::": the first ":" joint, the second alone.
  void path_separator() {
    punct(':', Spacing::Joint);
    punct(':', Spacing::Alone);
  }

 protected:
  ~TokenSink() = default;
};

// Builds the TokenStream that a sink is given.
class StreamSink final : public TokenSink {
 public:
  explicit StreamSink(Span call_site) : span_(call_site), open_(1) {}

  void ident(std::string_view text) override { top().push_back(TokenTree::ident(std::string(text), span_)); }
  void punct(char c, Spacing spacing) override { top().push_back(TokenTree::punct(c, spacing, span_)); }
  using TokenSink::punct;
  void integer(std::uint64_t value, std::string_view suffix) override {
    top().push_back(TokenTree::literal(std::to_string(value).append(suffix), span_));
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
  Span span_;
  std::vector<TokenStream> open_;  // innermost last; the first is the output
  std::vector<Delimiter> delimiters_;
};

// zelk::Map { key: K, disps: &[(a, b), ...], entries: &[(k, v), ...], }
// with the entries in slot order. Throws shared::Panic if the state names an
// entry index out of range or one entry in two slots (a broken search, never
// valid input).
void emit_map(TokenSink& out, std::span<const Entry> entries, const generator::HashState& state);

// zelk::OrderedMap { key: K, disps: &[...], idxs: &[i, ...], entries: &[...], }
// with the entries in the order written and idxs mapping slot to position.
void emit_ordered_map(TokenSink& out, std::span<const Entry> entries, const generator::HashState& state);

// The same expressions as token streams, every created token at `call_site`.
TokenStream build_map(std::span<const Entry> entries, generator::HashState state, Span call_site);
TokenStream build_ordered_map(std::span<const Entry> entries, generator::HashState state, Span call_site);

}  // namespace zelk::macros
