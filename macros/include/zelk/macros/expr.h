#pragma once

// The expression tree the parser builds. A node knows its form, its children
// and the range of token trees it was read from; printing an expression back
// means appending that range of the user's own trees.

#include <cstdint>
#include <memory>
#include <vector>

#include "zelk/macros/error.h"
#include "zelk/macros/token.h"

namespace zelk::macros {

enum class ExprKind : std::uint8_t {
  Array,        // [a, b, c]                      children: elements
  Repeat,       // [a; n]                         children: value, count
  Assign,       // a = b                          children: lhs, rhs
  Async,        // async { .. }, async move { .. }
  Await,        // a.await                        children: receiver
  Binary,       // a + b, a += b, a && b, ...     children: lhs, rhs; binary_op
  Block,        // { .. }, 'label: { .. }
  Break,        // break 'a v                     children: value if any
  Call,         // f(a, b)                        children: callee, args...
  Cast,         // a as T                         children: operand
  Closure,      // |a, b| body, move || body      children: body
  Const,        // const { .. }
  Continue,     // continue 'a
  Field,        // a.b, a.0                       children: base
  ForLoop,      // for pat in e { .. }            children: iterated expression
  Group,        // invisible-delimited group      children: content
  If,           // if c { .. } else ..            children: condition, else branch if any
  Index,        // a[b]                           children: base, index
  Infer,        // _
  Let,          // let pat = e (in conditions)    children: scrutinee
  Lit,          // literal token, true, false     literal: the token
  Loop,         // loop { .. }
  Macro,        // path!(..), path![..], path!{..}
  Match,        // match e { arms }               children: scrutinee, arm bodies...
  MethodCall,   // a.f::<T>(b)                    children: receiver, args...
  Paren,        // (a)                            children: content
  Path,         // a::b::<T>, <T as Tr>::f, self
  Range,        // a..b, a..=b, ..b, a.., ..      children: present bounds
  RawAddr,      // &raw const a, &raw mut a       children: operand
  Reference,    // &a, &mut a                     children: operand
  Return,       // return v                       children: value if any
  Struct,       // Path { a: 1, ..base }          children: field values, base
  Try,          // a?                             children: operand
  TryBlock,     // try { .. }
  Tuple,        // (), (a,), (a, b)               children: elements
  Unary,        // *a, !a, -a                     children: operand; unary_op
  Unsafe,       // unsafe { .. }
  While,        // while c { .. }                 children: condition
  Yield,        // yield v                        children: value if any
};

enum class UnaryOp : std::uint8_t { Deref, Not, Neg };

enum class BinaryOp : std::uint8_t {
  Add, Sub, Mul, Div, Rem, And, Or, BitXor, BitAnd, BitOr, Shl, Shr,
  Eq, Lt, Le, Ne, Ge, Gt,
  AddAssign, SubAssign, MulAssign, DivAssign, RemAssign,
  BitXorAssign, BitAndAssign, BitOrAssign, ShlAssign, ShrAssign,
};

struct Expr {
  ExprKind kind = ExprKind::Tuple;
  UnaryOp unary_op = UnaryOp::Neg;     // Unary only
  BinaryOp binary_op = BinaryOp::Add;  // Binary only
  // Lit: the literal token, or the identifier true / false.
  const TokenTree* literal = nullptr;
  std::vector<Expr> children;

  // The trees [begin, end) of `stream` that the expression was read from. An
  // expression always lies within one stream: groups nest, expressions too.
  const TokenStream* stream = nullptr;
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  // Set when the expression was read from tokens of the library's own (the
  // unit value of a set entry); `stream` then points into it.
  std::shared_ptr<const TokenStream> owned;

  const TokenTree& first_token() const { return (*stream)[begin]; }
  const TokenTree& last_token() const { return (*stream)[end - 1]; }
  // The user's own trees, unchanged, origins included.
  void append_tokens(TokenStream& out) const {
    out.insert(out.end(), stream->begin() + begin, stream->begin() + end);
  }
};

inline MacroError MacroError::spanning(const Expr& expr, std::string text) {
  return MacroError{{ErrorMessage{std::move(text), expr.first_token().span, expr.last_token().span}}};
}

}  // namespace zelk::macros
