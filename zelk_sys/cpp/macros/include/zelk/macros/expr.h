#pragma once

// The expression tree the parser builds. A node knows its form, its children
// and the range of token trees it was read from; printing an expression back
// means appending that range of the user's own trees.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "zelk/macros/error.h"
#include "zelk/macros/shared_tokens.h"
#include "zelk/macros/token.h"

namespace zelk::macros {

enum class ExprKind : std::uint8_t {
  Array,       // [a, b, c]                      children: elements
  Repeat,      // [a; n]                         children: value, count
  Assign,      // a = b                          children: lhs, rhs
  Async,       // async { .. }, async move { .. } children: the block
  Await,       // a.await                        children: receiver
  Binary,      // a + b, a += b, a && b, ...     children: lhs, rhs; binary_op
  Block,       // { .. }, 'label: { .. }         children: expressions of its statements (`let` initializers
               //                                 and `else` blocks included), in order; label
  Break,       // break 'a v                     children: value if any; label
  Call,        // f(a, b)                        children: callee, args...
  Cast,        // a as T                         children: operand
  Closure,     // |a, b| body, move || body      children: body
  Const,       // const { .. }                   children: the block
  Continue,    // continue 'a                    label
  Field,       // a.b, a.0                       children: base; name
  ForLoop,     // for pat in e { .. }            children: iterated expression, body; label
  Group,       // invisible-delimited group      children: content
  If,          // if c { .. } else ..            children: condition, then block, else branch if any
  Index,       // a[b]                           children: base, index
  Infer,       // _
  Let,         // let pat = e (in conditions)    children: scrutinee
  Lit,         // literal token, true, false     literal: the token
  Loop,        // loop { .. }                    children: body; label
  Macro,       // path!(..), path![..], path!{..}
  Match,       // match e { arms }               children: scrutinee, arm bodies...
  MethodCall,  // a.f::<T>(b)                    children: receiver, args...; name
  Paren,       // (a)                            children: content
  Path,        // a::b::<T>, <T as Tr>::f, self
  Range,       // a..b, a..=b, ..b, a.., ..      children: present bounds; name: the operator
  RawAddr,     // &raw const a, &raw mut a       children: operand
  Reference,   // &a, &mut a                     children: operand
  Return,      // return v                       children: value if any
  Struct,      // Path { a: 1, ..base }          children: field values, base if any
  Try,         // a?                             children: operand
  TryBlock,    // try { .. }                     children: the block
  Tuple,       // (), (a,), (a, b)               children: elements
  Unary,       // *a, !a, -a                     children: operand; unary_op
  Unsafe,      // unsafe { .. }                  children: the block
  While,       // while c { .. }                 children: condition, body; label
  Yield,       // yield v                        children: value if any
  Verbatim,    // an invisible group whose contents are not one expression: an opaque atom
};

enum class UnaryOp : std::uint8_t { Deref, Not, Neg };

enum class BinaryOp : std::uint8_t {
  Add,
  Sub,
  Mul,
  Div,
  Rem,
  And,
  Or,
  BitXor,
  BitAnd,
  BitOr,
  Shl,
  Shr,
  Eq,
  Lt,
  Le,
  Ne,
  Ge,
  Gt,
  AddAssign,
  SubAssign,
  MulAssign,
  DivAssign,
  RemAssign,
  BitXorAssign,
  BitAndAssign,
  BitOrAssign,
  ShlAssign,
  ShrAssign,
};

struct Expr {
  ExprKind kind = ExprKind::Tuple;
  UnaryOp unary_op = UnaryOp::Neg;     // Unary only
  BinaryOp binary_op = BinaryOp::Add;  // Binary only
  // Outer attributes (`#[..]`) stand in front of the expression; they are
  // part of its range.
  bool attributed = false;
  // Range: the lower bound is present (children[0]). Struct: the last child
  // is the `..base` expression.
  bool has_start = false;
  bool has_base = false;
  // Lit: the literal token, or the identifier true / false.
  const TokenTree* literal = nullptr;
  // Field and MethodCall: the field or method name (a tuple index as its
  // digits); Range: "..", "..=". Points into the tokens' own text.
  std::string_view name;
  // The label of a block, loop, break or continue, without the `'`.
  std::string_view label;
  std::vector<Expr> children;

  // The trees [begin, end) of `stream` that the expression was read from. An
  // expression always lies within one stream: groups nest, expressions too.
  const TokenStream* stream = nullptr;
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  // Set when the expression was read from tokens of the library's own (the
  // unit value of a set entry); `stream` then points into it.
  SharedTokens owned;

  // Chains of operators and method calls make trees as deep as the input
  // is long, so copying and destruction walk them without recursion.
  Expr() = default;
  Expr(const Expr& other);
  Expr(Expr&&) noexcept = default;
  Expr& operator=(const Expr& other);
  Expr& operator=(Expr&& other) noexcept;
  ~Expr() {
    if (!children.empty()) release_children();
  }

  const TokenTree& first_token() const { return (*stream)[begin]; }
  const TokenTree& last_token() const { return (*stream)[end - 1]; }
  // The user's own trees, unchanged, origins included.
  void append_tokens(TokenStream& out) const {
    out.insert(out.end(), stream->begin() + static_cast<std::ptrdiff_t>(begin),
               stream->begin() + static_cast<std::ptrdiff_t>(end));
  }

 private:
  // Empties `children` level by level.
  void release_children() noexcept;
};

// The span an error over an expression starts (or ends) at. Invisible groups
// are looked through: the compiler gives the group around a macro_rules!
// fragment the span of its `$name` in the macro's definition, while the
// tokens inside carry the spans the user wrote.
inline Span error_edge(const TokenTree& tree, bool last) {
  const TokenTree* t = &tree;
  while (t->is_group(Delimiter::None) && !t->stream.empty()) t = last ? &t->stream.back() : &t->stream.front();
  return t->span;
}

inline MacroError MacroError::spanning(const Expr& expr, std::string text) {
  return MacroError{
      {ErrorMessage{std::move(text), error_edge(expr.first_token(), false), error_edge(expr.last_token(), true)}}};
}

}  // namespace zelk::macros
