#pragma once

// The expression parser over token trees: finds where an expression ends and
// builds the tree that key evaluation inspects.

#include <cstdint>
#include <string_view>

#include "zelk/macros/error.h"
#include "zelk/macros/expr.h"
#include "zelk/macros/limits.h"
#include "zelk/macros/token.h"

namespace zelk::macros {

class Parser {
 public:
  // `input` must outlive the parser and every expression it returns.
  Parser(const TokenStream& input, Span call_site);

  Span call_site() const { return call_site_; }
  bool at_end() const { return pos_ >= input_->size(); }
  // Trees left to read: a bound by which a caller can size its buffers.
  std::size_t remaining() const { return at_end() ? 0 : input_->size() - pos_; }
  // The next tree, or nullptr at the end of input.
  const TokenTree* peek() const { return at_end() ? nullptr : &(*input_)[pos_]; }

  // Reads one complete expression in the form that allows struct literals.
  // It ends before the first token that cannot continue it; "," and "=>"
  // never do. On error the position is unspecified.
  Result<Expr> parse_expr();
  // Whether the last parse_expr failed at the nesting limit (kMaxNesting).
  bool too_deep() const { return too_deep_; }

  // True when the next trees spell the operator `op` ("=>", ","), joined the
  // way the tokenizer joins it: every character but the last is joint.
  bool peek_op(std::string_view op) const;
  // Consumes `op` when it is next; tells whether it was.
  bool eat_op(std::string_view op);

 private:
  const TokenStream* input_;
  std::uint32_t pos_ = 0;
  Span call_site_;
  bool too_deep_ = false;
};

}  // namespace zelk::macros
