#pragma once

// Creating the tokens the library emits. Every token made here carries the
// span it is given and no origin: the host creates it afresh rather than
// re-using an input tree.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "zelk/macros/spelling.h"
#include "zelk/macros/token.h"

namespace zelk::macros {

// Appends tokens to a stream, all at one span.
class TokenBuilder {
 public:
  explicit TokenBuilder(Span span) : span_(span) {}

  Span span() const { return span_; }

  // A plain identifier.
  TokenBuilder& ident(std::string_view text) {
    out_.push_back(TokenTree::ident(std::string(text), span_));
    return *this;
  }
  TokenBuilder& punct(char c, Spacing spacing = Spacing::Alone) {
    out_.push_back(TokenTree::punct(c, spacing, span_));
    return *this;
  }
  // "::": the first ":" joint, the second alone.
  TokenBuilder& path_separator() { return punct(':', Spacing::Joint).punct(':'); }
  // The decimal digits of `value` directly followed by `suffix`: 7u64, 0u32.
  TokenBuilder& integer(std::uint64_t value, std::string_view suffix) {
    out_.push_back(TokenTree::literal(spelling::integer(value, suffix), span_));
    return *this;
  }
  TokenBuilder& string(std::string_view text) {
    out_.push_back(TokenTree::literal(spelling::string_literal_text(text), span_));
    return *this;
  }
  // A group whose open, close and whole spans are all this builder's span.
  TokenBuilder& group(Delimiter delimiter, TokenStream stream) {
    out_.push_back(TokenTree::group(delimiter, std::move(stream), span_));
    return *this;
  }
  TokenBuilder& append(TokenTree tree) {
    out_.push_back(std::move(tree));
    return *this;
  }

  // Direct access for appending trees of the input (they keep their spans).
  TokenStream& stream() { return out_; }
  TokenStream take() { return std::move(out_); }

 private:
  Span span_;
  TokenStream out_;
};

}  // namespace zelk::macros
