#pragma once

// The grammar behind Parser: expressions, blocks, patterns and types of Rust
// (edition 2021) over token trees. Private to the parser's sources.

#include <cstdint>
#include <string>
#include <string_view>

#include "zelk/macros/error.h"
#include "zelk/macros/expr.h"
#include "zelk/macros/keywords.h"
#include "zelk/macros/parser.h"
#include "zelk/macros/token.h"

namespace zelk::macros::grammar {

// A position in one token stream: the macro input, or a group's contents.
struct Cursor {
  const TokenStream* stream = nullptr;
  std::uint32_t pos = 0;
  // The group whose contents these are; nullptr for the macro input itself.
  const TokenTree* group = nullptr;

  bool at_end() const { return pos >= stream->size(); }
  const TokenTree* peek(std::uint32_t ahead = 0) const {
    std::uint32_t i = pos + ahead;
    return i < stream->size() ? &(*stream)[i] : nullptr;
  }
};

// The contents of a group, ready to be read.
inline Cursor enter(const TokenTree& group) { return Cursor{&group.stream, 0, &group}; }

// Binding strength of binary operators, weakest first; operands of a level
// are read at the next stronger one.
enum class Prec : std::uint8_t {
  Lowest,   // a whole expression
  Assign,   // = += -= *= /= %= &= |= ^= <<= >>=   (right to left)
  Range,    // .. ..=                               (not chained)
  Or,       // ||
  And,      // &&
  Compare,  // == != < > <= >=                      (chaining is an error)
  BitOr,    // |
  BitXor,   // ^
  BitAnd,   // &
  Shift,    // << >>
  Sum,      // + -
  Product,  // * / %
  Cast,     // as
  Prefix,   // unary - ! * & &mut: above every binary operator
};

// Contexts that change what an expression may contain.
enum Restriction : unsigned {
  kNone = 0,
  kNoStruct = 1,  // `if`, `while`, `match`, `for` heads: `x {` is not a struct literal
  kStmt = 2,      // statement position: a block-like expression ends the statement
  kAllowLet = 4,  // conditions: `let pat = e` is an expression
};

// The token-level helpers every part of the grammar uses.
inline bool is_punct(const Cursor& c, char ch, std::uint32_t ahead = 0) {
  const TokenTree* t = c.peek(ahead);
  return t != nullptr && t->is_punct(ch);
}
// `op` spelled by the next punctuation, every character but the last joint.
inline bool at_op(const Cursor& c, std::string_view op, std::uint32_t ahead = 0) {
  for (std::size_t i = 0; i < op.size(); ++i) {
    const TokenTree* t = c.peek(ahead + static_cast<std::uint32_t>(i));
    if (t == nullptr || !t->is_punct(op[i])) return false;
    if (i + 1 < op.size() && t->spacing != Spacing::Joint) return false;
  }
  return !op.empty();
}
bool eat_op(Cursor& c, std::string_view op);
bool is_keyword(const Cursor& c, std::string_view word, std::uint32_t ahead = 0);
bool eat_keyword(Cursor& c, std::string_view word);
// `'name`: a lifetime or label.
bool at_lifetime(const Cursor& c, std::uint32_t ahead = 0);
// An identifier that can name something: raw, or not a reserved word.
bool at_plain_ident(const Cursor& c, std::uint32_t ahead = 0);
// `::`, and not the start of `:::`.
bool at_path_sep(const Cursor& c, std::uint32_t ahead = 0);
// `:` that is not part of `::`.
bool at_colon(const Cursor& c);
// A single `=`: not `==` and not `=>`.
bool at_single_eq(const Cursor& c);
// `..` that is neither `..=` nor `...`.
bool at_dot_dot(const Cursor& c);
bool can_begin_expr(const Cursor& c);

class Grammar {
 public:
  explicit Grammar(Span call_site) : call_site_(call_site) {}

  // Expressions (parser_expr.cpp).
  Result<Expr> expr(Cursor& c, unsigned r);
  Result<Expr> assoc(Cursor& c, Prec min, unsigned r);

  // Blocks, statements and control flow (parser_block.cpp).
  Result<Expr> block(Cursor& c);
  Result<Expr> if_expr(Cursor& c);
  Result<Expr> match_expr(Cursor& c);
  Result<Expr> loop_like(Cursor& c, std::uint32_t begin, std::string_view label);
  Result<Expr> closure(Cursor& c, unsigned r);
  Result<Expr> let_expr(Cursor& c, unsigned r);

  // Patterns (parser_pattern.cpp).
  Status pattern(Cursor& c, bool alternatives);

  // Types and paths (parser_type.cpp).
  Status type(Cursor& c, bool allow_plus);
  Status bounds(Cursor& c, bool allow_plus);
  // A path as expressions and patterns write it: generic arguments only
  // after `::`.
  Status expr_path(Cursor& c);
  Status path_start(Cursor& c);
  Status generic_args(Cursor& c);

  // The error for the next token; at the end of input "unexpected end of
  // input, " + message at the call site, at the end of a group's contents
  // the message at its closing delimiter.
  // Out of line and cold, so that building the message takes no room in the
  // frames of the recursion.
  [[gnu::cold, gnu::noinline]] MacroError fail(const Cursor& c, std::string_view message) const;
  // The next tree, where the grammar needs one after an optional production
  // (attributes, `..`, a trailing comma) that may have been the last thing
  // in the group. At the end of a group's contents the error is "message,
  // found `}`" at its closing delimiter, naming the delimiter as rustc does;
  // a caller never holds a null tree.
  Result<const TokenTree*> expect(const Cursor& c, std::string_view message) const;
  bool too_deep() const { return too_deep_; }

 private:
  friend class Nest;

  Result<Expr> prefix(Cursor& c, unsigned r);
  Result<Expr> prefix_operand(Cursor& c, unsigned r);
  Result<Expr> prefix_range(Cursor& c, unsigned r);
  Result<Expr> postfix(Cursor& c, unsigned r, Expr base, std::uint32_t begin);
  Result<Expr> primary(Cursor& c, unsigned r);
  Result<Expr> keyword_expr(Cursor& c, unsigned r);
  Result<Expr> path_expr(Cursor& c, unsigned r);
  Result<Expr> paren(Cursor& c);
  Result<Expr> array(Cursor& c);
  Result<Expr> invisible(Cursor& c);
  Result<Expr> struct_literal(Cursor& c, std::uint32_t begin);
  Result<Expr> dot_suffix(Cursor& c, Expr base, std::uint32_t begin);
  Status call_args(Cursor& c, Expr& call);
  Result<Expr> labelled(Cursor& c);
  Result<Expr> jump(Cursor& c, unsigned r);
  Result<Expr> block_kind(Cursor& c, ExprKind kind, std::uint32_t begin, std::uint32_t keywords);
  Status statements(Cursor& c, Expr& block);
  Status let_statement(Cursor& c, Expr& block);
  Status item(Cursor& c);
  Status outer_attributes(Cursor& c);
  Status inner_attributes(Cursor& c);

  Status pattern_single(Cursor& c);
  Status pattern_list(Cursor& c, const TokenTree& group);
  Status struct_pattern(Cursor& c, const TokenTree& group);
  Status range_pattern_end(Cursor& c);
  Status maybe_range_pattern(Cursor& c);

  Status type_path(Cursor& c);
  Status qualified_self(Cursor& c);
  Status fn_pointer(Cursor& c);
  Status type_list(Cursor& c, const TokenTree& group);
  Status bound(Cursor& c);
  Status for_lifetimes(Cursor& c);

  Span call_site_;
  std::uint32_t depth_ = 0;
  bool too_deep_ = false;
};

// Counts one level of nesting for as long as it lives. It stands in the
// functions that every cycle of the grammar's recursion passes once per
// syntactic level, and in no other, so that a level counts once.
class Nest {
 public:
  explicit Nest(Grammar& g) : g_(g) { ++g_.depth_; }
  ~Nest() { --g_.depth_; }
  Nest(const Nest&) = delete;
  Nest& operator=(const Nest&) = delete;

  // The outermost level is the expression read, which is not nested.
  bool ok() const { return g_.depth_ <= kMaxNesting + 1; }
  [[gnu::cold, gnu::noinline]] MacroError error(const Cursor& c) const;

 private:
  Grammar& g_;
};

// A node over the trees [begin, c.pos) of the cursor's stream.
inline Expr node(ExprKind kind, const Cursor& c, std::uint32_t begin) {
  Expr e;
  e.kind = kind;
  e.stream = c.stream;
  e.begin = begin;
  e.end = c.pos;
  return e;
}
// The same, with one child.
Expr wrap(ExprKind kind, Expr&& child, const Cursor& c, std::uint32_t begin);
// Expressions that end a statement without `;`.
bool is_block_like(const Expr& e);

}  // namespace zelk::macros::grammar

// Early return of a MacroError from a Result or Status. The Result lives in
// a block of its own, so that it dies before the rest of the function runs:
// the frames of the recursive grammar then share one slot for the Results of
// all their steps instead of holding one each, a fifth less stack for each
// level of nesting. `ZELK_TRY_EXPR(e, ...)` declares the expression `e`,
// `ZELK_TRY_ASSIGN(e, ...)` assigns to it.
#define ZELK_TRY_ASSIGN(target, expression)              \
  do {                                                   \
    auto zelk_try_ = (expression);                       \
    if (!zelk_try_) return std::move(zelk_try_).error(); \
    target = std::move(zelk_try_).value();               \
  } while (false)
#define ZELK_TRY_EXPR(name, expression) \
  Expr name;                            \
  ZELK_TRY_ASSIGN(name, expression)
#define ZELK_CHECK(expression)                               \
  do {                                                       \
    auto zelk_check_ = (expression);                         \
    if (!zelk_check_) return std::move(zelk_check_).error(); \
  } while (false)
