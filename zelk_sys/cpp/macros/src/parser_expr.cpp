// Expressions: operators by precedence climbing, prefix and postfix forms,
// and the atoms (literals, paths, groups, struct literals).

#include <optional>
#include <utility>

#include "parser_grammar.h"

namespace zelk::macros::grammar {

namespace {

// `BadRange` is the spelling `...`, which is recognised only so that `assoc()` can reject it with
// a helpful message.
enum class OpKind : std::uint8_t { Binary, Assign, Range, Cast, BadRange };

// For casts, plain `=` and ranges, `op` is only a filler; `kind` says what was found. Nothing is
// consumed on the way: `assoc()` advances by `length` once it accepts the operator.
struct Operator {
  OpKind kind;
  Prec prec;
  BinaryOp op;
  std::uint8_t length;  // punctuation trees it spans
  std::string_view text;
};

bool right_to_left(Prec p) { return p == Prec::Assign; }
// Relies on `Prec` listing its levels from weak to strong without gaps.
Prec stronger(Prec p) { return static_cast<Prec>(static_cast<std::uint8_t>(p) + 1); }

// Relies on the comparison operators standing together in `BinaryOp`, with `Eq` first and `Gt`
// last.
bool is_comparison(BinaryOp op) { return op >= BinaryOp::Eq && op <= BinaryOp::Gt; }

// The binary operator that the next trees spell, if any. Jointness tells
// `==` from `= =`, and `=>` and `->` are no operators at all.
std::optional<Operator> peek_operator(const Cursor& c) {
  const TokenTree* t = c.peek();
  if (t == nullptr) return std::nullopt;
  // `as` is an identifier tree, so it has to be tested before everything but punctuation is turned
  // away.
  if (t->is_keyword("as")) return Operator{OpKind::Cast, Prec::Cast, BinaryOp::Add, 1, "as"};
  if (!t->is_punct()) return std::nullopt;
  auto bin = [](Prec p, BinaryOp op, std::uint8_t n, std::string_view text) {
    return Operator{OpKind::Binary, p, op, n, text};
  };
  auto compound = [](BinaryOp op, std::uint8_t n, std::string_view text) {
    return Operator{OpKind::Binary, Prec::Assign, op, n, text};
  };
  // Within each case the longer spellings come first. If `<` were tried before `<<=`, then `a <<=
  // 1` would be cut into a comparison and leftover trees.
  switch (t->text[0]) {
    case '=':
      if (at_op(c, "==")) return bin(Prec::Compare, BinaryOp::Eq, 2, "==");
      // Stops a match guard at its arrow: `if a => b` ends after `a`, and `match_expr()` takes the
      // `=>`.
      if (at_op(c, "=>")) return std::nullopt;
      return Operator{OpKind::Assign, Prec::Assign, BinaryOp::Add, 1, "="};
    case '!':
      if (at_op(c, "!=")) return bin(Prec::Compare, BinaryOp::Ne, 2, "!=");
      return std::nullopt;
    case '<':
      if (at_op(c, "<<=")) return compound(BinaryOp::ShlAssign, 3, "<<=");
      if (at_op(c, "<<")) return bin(Prec::Shift, BinaryOp::Shl, 2, "<<");
      if (at_op(c, "<=")) return bin(Prec::Compare, BinaryOp::Le, 2, "<=");
      return bin(Prec::Compare, BinaryOp::Lt, 1, "<");
    case '>':
      if (at_op(c, ">>=")) return compound(BinaryOp::ShrAssign, 3, ">>=");
      if (at_op(c, ">>")) return bin(Prec::Shift, BinaryOp::Shr, 2, ">>");
      if (at_op(c, ">=")) return bin(Prec::Compare, BinaryOp::Ge, 2, ">=");
      return bin(Prec::Compare, BinaryOp::Gt, 1, ">");
    case '&':
      if (at_op(c, "&&")) return bin(Prec::And, BinaryOp::And, 2, "&&");
      if (at_op(c, "&=")) return compound(BinaryOp::BitAndAssign, 2, "&=");
      return bin(Prec::BitAnd, BinaryOp::BitAnd, 1, "&");
    case '|':
      if (at_op(c, "||")) return bin(Prec::Or, BinaryOp::Or, 2, "||");
      if (at_op(c, "|=")) return compound(BinaryOp::BitOrAssign, 2, "|=");
      return bin(Prec::BitOr, BinaryOp::BitOr, 1, "|");
    case '^':
      if (at_op(c, "^=")) return compound(BinaryOp::BitXorAssign, 2, "^=");
      return bin(Prec::BitXor, BinaryOp::BitXor, 1, "^");
    case '+':
      if (at_op(c, "+=")) return compound(BinaryOp::AddAssign, 2, "+=");
      return bin(Prec::Sum, BinaryOp::Add, 1, "+");
    case '-':
      if (at_op(c, "-=")) return compound(BinaryOp::SubAssign, 2, "-=");
      if (at_op(c, "->")) return std::nullopt;
      return bin(Prec::Sum, BinaryOp::Sub, 1, "-");
    case '*':
      if (at_op(c, "*=")) return compound(BinaryOp::MulAssign, 2, "*=");
      return bin(Prec::Product, BinaryOp::Mul, 1, "*");
    case '/':
      if (at_op(c, "/=")) return compound(BinaryOp::DivAssign, 2, "/=");
      return bin(Prec::Product, BinaryOp::Div, 1, "/");
    case '%':
      if (at_op(c, "%=")) return compound(BinaryOp::RemAssign, 2, "%=");
      return bin(Prec::Product, BinaryOp::Rem, 1, "%");
    case '.':
      if (at_op(c, "...")) return Operator{OpKind::BadRange, Prec::Range, BinaryOp::Add, 3, "..."};
      if (at_op(c, "..=")) return Operator{OpKind::Range, Prec::Range, BinaryOp::Add, 3, "..="};
      if (at_op(c, "..")) return Operator{OpKind::Range, Prec::Range, BinaryOp::Add, 2, ".."};
      // A single dot is no binary operator; `postfix()` has already taken fields and method calls.
      return std::nullopt;
    default: return std::nullopt;
  }
}

// Whether a range's upper bound follows: in a head where struct literals
// are excluded, `{` opens the body instead.
bool at_range_end(const Cursor& c, unsigned r) {
  // A true answer means there is a next tree, which the line below dereferences.
  if (!can_begin_expr(c)) return false;
  return !((r & kNoStruct) && c.peek()->is_group(Delimiter::Brace));
}

constexpr std::string_view kBadRange = "unexpected `...`: use `..` or `..=` for a range";

// A tuple index: digits only.
bool is_index(std::string_view s) {
  // The loop alone would accept an empty string, such as the part after the dot in `1.`. Suffixes
  // and underscores fail on the digit test, so `0u8` is no index.
  if (s.empty()) return false;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

}  // namespace

// Entry point for a whole expression; `r` carries the restrictions of the place it stands in. The
// short cut gives the same `Lit` node that the full descent through `assoc()`, `prefix()` and
// `primary()` would.
Result<Expr> Grammar::expr(Cursor& c, unsigned r) {
  // The common entry `"word" => 1,`: a literal that nothing continues.
  const TokenTree* t = c.peek();
  if (t != nullptr && t->is_literal()) {
    const TokenTree* next = c.peek(1);
    if (next == nullptr || next->is_punct(',') || at_op(c, "=>", 1)) {
      Nest nest(*this);  // the level assoc would count
      if (!nest.ok()) return nest.error(c);
      ++c.pos;
      Expr e = node(ExprKind::Lit, c, c.pos - 1);
      e.literal = t;
      return e;
    }
  }
  return assoc(c, Prec::Lowest, r);
}

// Precedence climbing: reads one operand, then folds in operators as long as they bind at least as
// tightly as `min`. In `a * b + c` the right side of `*` is read with a higher minimum, so it
// stops at `+`, and the loop here wraps `a * b` as the left side of the sum. In `a + b * c` the
// right side of `+` takes the product whole.
Result<Expr> Grammar::assoc(Cursor& c, Prec min, unsigned r) {
  Nest nest(*this);
  if (!nest.ok()) return nest.error(c);
  const std::uint32_t begin = c.pos;

  // Also catches `..=` and `...`, which `prefix_range()` tells apart.
  if (at_op(c, "..")) return prefix_range(c, r);

  ZELK_TRY_EXPR(lhs, prefix(c, r));
  // In statement position `{ .. }`, `if ..` and the like end the statement.
  if ((r & kStmt) && is_block_like(lhs)) return lhs;
  // Only the first operand stands in statement position. The statement `{ a } -b` ends at the
  // brace, but in `x = { a } - b` the right side is the whole difference.
  r &= ~kStmt;

  while (std::optional<Operator> op = peek_operator(c)) {
    // The operator is left unread for a caller with a lower minimum.
    if (op->prec < min) break;
    if (op->kind == OpKind::BadRange) return fail(c, kBadRange);
    // Refuses `a < b < c` but not `(a < b) == c`, whose left side has the kind `Paren`, not
    // `Binary`.
    if (op->prec == Prec::Compare && lhs.kind == ExprKind::Binary && is_comparison(lhs.binary_op)) {
      // At the operator that would continue the chain.
      MacroError e = fail(c, "comparison operators cannot be chained");
      // The cursor has not moved yet, so this is the last tree of the operator, and the message
      // covers all of `==` rather than its first character.
      e.messages[0].end = c.peek(op->length - 1)->span;
      return e;
    }
    c.pos += op->length;
    switch (op->kind) {
      case OpKind::Cast: {
        // `false` keeps `+` bounds out of the type, so that `a as T + b` is a sum with a cast on
        // its left.
        ZELK_CHECK(type(c, false));
        lhs = wrap(ExprKind::Cast, std::move(lhs), c, begin);
        continue;
      }
      case OpKind::Range: {
        Expr range = wrap(ExprKind::Range, std::move(lhs), c, begin);
        // `a..` and `..b` both have one child; this flag tells a lower bound from an upper one.
        range.has_start = true;
        range.name = op->text;
        if (at_range_end(c, r)) {
          // The minimum above `Range` makes the bound of `a..b + 1` take the sum but stop at a
          // second `..`.
          ZELK_TRY_EXPR(upper, assoc(c, stronger(Prec::Range), r));
          range.children.push_back(std::move(upper));
        } else if (op->text == "..=") {
          return fail(c, "expected the upper bound of the inclusive range");
        }
        range.end = c.pos;
        // Ranges do not chain: whatever follows is not this expression's.
        return range;
      }
      case OpKind::Assign:
      case OpKind::Binary: {
        // An equal minimum lets assignment group to the right: `a = b = c` reads `b = c` first.
        // The others demand a stronger operator, so `a - b - c` becomes `(a - b) - c`.
        ZELK_TRY_EXPR(rhs, assoc(c, right_to_left(op->prec) ? op->prec : stronger(op->prec), r));
        Expr combined =
            wrap(op->kind == OpKind::Assign ? ExprKind::Assign : ExprKind::Binary, std::move(lhs), c, begin);
        // A plain `=` stores the filler operator here, so the kind has to be looked at first.
        combined.binary_op = op->op;
        combined.children.push_back(std::move(rhs));
        lhs = std::move(combined);
        continue;
      }
      // Refused before the switch; listed so that the switch names every kind.
      case OpKind::BadRange: break;
    }
  }
  return lhs;
}

// A range without a lower bound: `..`, `..b`, `..=b`. It takes nothing
// after its upper bound, and stands alone or as a prefix operator's operand.
Result<Expr> Grammar::prefix_range(Cursor& c, unsigned r) {
  const std::uint32_t begin = c.pos;
  if (at_op(c, "...")) return fail(c, kBadRange);
  const bool inclusive = at_op(c, "..=");
  // Leaves the cursor at the upper bound, if there is one. In `for i in .. {` there is none, as
  // `at_range_end()` gives the brace to the loop.
  c.pos += inclusive ? 3 : 2;
  Expr range = node(ExprKind::Range, c, begin);
  range.name = inclusive ? "..=" : "..";
  if (at_range_end(c, r)) {
    ZELK_TRY_EXPR(upper, assoc(c, stronger(Prec::Range), r & ~kStmt));
    range.children.push_back(std::move(upper));
  } else if (inclusive) {
    return fail(c, "expected the upper bound of the inclusive range");
  }
  range.end = c.pos;
  return range;
}

// The operand of a prefix operator: `&..=5` is a reference to a range.
Result<Expr> Grammar::prefix_operand(Cursor& c, unsigned r) {
  if (at_op(c, "..")) return prefix_range(c, r);
  return prefix(c, r);
}

// Prefix operators bind tighter than binary ones and looser than postfix ones. `-a.b * c` negates
// `a.b` and returns before `*` is looked at, which `assoc()` then handles.
Result<Expr> Grammar::prefix(Cursor& c, unsigned r) {
  const std::uint32_t begin = c.pos;
  const TokenTree* t = c.peek();
  if (t == nullptr) return fail(c, "expected an expression");

  if (t->is_punct('#')) {
    ZELK_CHECK(outer_attributes(c));
    if (at_op(c, "..")) return fail(c, "attributes are not allowed on range expressions starting with `..`");
    // `outer_attributes()` has taken every attribute in the row, so this call cannot land in the
    // same branch again.
    ZELK_TRY_EXPR(e, prefix(c, r));
    e.attributed = true;
    // Widens the range to start at the first attribute.
    e.begin = begin;
    return e;
  }

  if (t->is_punct('!') || t->is_punct('-') || t->is_punct('*')) {
    // A row such as `- - - x` recurses here without passing through `assoc()`, so each operator
    // has to count its own level.
    Nest nest(*this);
    if (!nest.ok()) return nest.error(c);
    ++c.pos;
    ZELK_TRY_EXPR(operand, prefix_operand(c, r));
    Expr e = wrap(ExprKind::Unary, std::move(operand), c, begin);
    // `t` still points at the operator, though the cursor is now behind the operand.
    e.unary_op = t->is_punct('!') ? UnaryOp::Not : t->is_punct('-') ? UnaryOp::Neg : UnaryOp::Deref;
    return e;
  }

  if (t->is_punct('&')) {
    Nest nest(*this);
    if (!nest.ok()) return nest.error(c);
    // Takes a single `&`. For `&&x` the operand begins with the second one, which gives a
    // reference to a reference.
    ++c.pos;
    ExprKind kind = ExprKind::Reference;
    const TokenTree* next = c.peek();
    // `raw` is special only before `const` or `mut`; otherwise `&raw` borrows a variable of that
    // name.
    if (next != nullptr && next->is_keyword("raw") && (is_keyword(c, "const", 1) || is_keyword(c, "mut", 1))) {
      kind = ExprKind::RawAddr;
      c.pos += 2;
    } else {
      eat_keyword(c, "mut");
    }
    ZELK_TRY_EXPR(operand, prefix_operand(c, r));
    return wrap(kind, std::move(operand), c, begin);
  }

  ZELK_TRY_EXPR(base, primary(c, r));
  return postfix(c, r, std::move(base), begin);
}

// Each turn makes the expression so far the first child of a new node, so `a.b(c)?` ends as `Try`
// around `MethodCall` around `a`. All of them begin at `begin`, the start of the chain.
Result<Expr> Grammar::postfix(Cursor& c, unsigned r, Expr base, std::uint32_t begin) {
  while (const TokenTree* t = c.peek()) {
    if (t->is_punct('?')) {
      ++c.pos;
      base = wrap(ExprKind::Try, std::move(base), c, begin);
      continue;
    }
    // `a..b` is left for `assoc()`, which reads it as a range.
    if (t->is_punct('.') && !at_op(c, "..")) {
      ++c.pos;
      ZELK_TRY_ASSIGN(base, dot_suffix(c, std::move(base), begin));
      continue;
    }
    // A block-like statement is not called or indexed: `match x {} (1)`.
    if ((r & kStmt) && is_block_like(base)) break;
    if (t->is_group(Delimiter::Parenthesis)) {
      Expr call = wrap(ExprKind::Call, std::move(base), c, begin);
      ZELK_CHECK(call_args(c, call));
      base = std::move(call);
      continue;
    }
    if (t->is_group(Delimiter::Bracket)) {
      Cursor inside = enter(*t);
      // Exactly one expression is taken: `a[]` fails for want of one and `a[b, c]` at the comma.
      // The restrictions of the surroundings end at the bracket, hence `kNone`.
      ZELK_TRY_EXPR(index, expr(inside, kNone));
      if (!inside.at_end()) return fail(inside, "expected `]`");
      ++c.pos;
      base = wrap(ExprKind::Index, std::move(base), c, begin);
      base.children.push_back(std::move(index));
      continue;
    }
    break;
  }
  return base;
}

// Called with the cursor just behind the dot. Tuple indices arrive as literals and names as
// identifiers, so the two are handled apart.
Result<Expr> Grammar::dot_suffix(Cursor& c, Expr base, std::uint32_t begin) {
  const TokenTree* t = c.peek();
  if (t != nullptr && t->is_keyword("await")) {
    ++c.pos;
    return wrap(ExprKind::Await, std::move(base), c, begin);
  }
  if (t != nullptr && t->is_literal()) {
    std::string_view text = t->text;
    ++c.pos;
    if (is_index(text)) {
      Expr field = wrap(ExprKind::Field, std::move(base), c, begin);
      field.name = text;
      return field;
    }
    // `x.0.1`: the tokenizer saw the float `0.1`; it is two tuple indices.
    std::size_t dot = text.find('.');
    if (dot != std::string_view::npos && is_index(text.substr(0, dot)) && is_index(text.substr(dot + 1))) {
      // The left index becomes the inner node: `x.0.1` is field `1` of field `0` of `x`. Both
      // nodes end behind the same literal, because it is one tree.
      Expr inner = wrap(ExprKind::Field, std::move(base), c, begin);
      inner.name = text.substr(0, dot);
      Expr outer = wrap(ExprKind::Field, std::move(inner), c, begin);
      outer.name = text.substr(dot + 1);
      return outer;
    }
    // Puts the cursor back so that the error points at the literal.
    --c.pos;
    return fail(c, "expected a field name, a tuple index or a method call after `.`");
  }
  if (!at_plain_ident(c)) return fail(c, "expected a field name, a tuple index or a method call after `.`");
  std::string_view name = t->text;
  ++c.pos;
  bool turbofish = false;
  // The `::` takes two trees, so the `<` is looked for at offset 2. In `x.parse::<u8>()` the
  // arguments are checked but not stored.
  if (at_path_sep(c) && is_punct(c, '<', 2)) {
    c.pos += 2;
    ZELK_CHECK(generic_args(c));
    turbofish = true;
  }
  if (c.peek() != nullptr && c.peek()->is_group(Delimiter::Parenthesis)) {
    Expr call = wrap(ExprKind::MethodCall, std::move(base), c, begin);
    call.name = name;
    ZELK_CHECK(call_args(c, call));
    return call;
  }
  if (turbofish) return fail(c, "expected `(` after the method's generic arguments");
  Expr field = wrap(ExprKind::Field, std::move(base), c, begin);
  field.name = name;
  return field;
}

// Expects the cursor on the parenthesised group and adds its expressions behind the callee or
// receiver already in `call`. `f(a,)` is accepted because the loop ends after the comma; `f(,)` is
// not, as no expression starts there.
Status Grammar::call_args(Cursor& c, Expr& call) {
  const TokenTree& group = *c.peek();
  Cursor inside = enter(group);
  while (!inside.at_end()) {
    ZELK_TRY_EXPR(arg, expr(inside, kNone));
    call.children.push_back(std::move(arg));
    if (inside.at_end()) break;
    if (!eat_op(inside, ",")) return fail(inside, "expected `,` or `)`");
  }
  ++c.pos;
  // The node was made before its arguments were read, so its end is moved behind the group here.
  call.end = c.pos;
  return success();
}

// Chooses the atom by its first tree alone and applies no operators; `prefix()` hands the result
// to `postfix()`.
Result<Expr> Grammar::primary(Cursor& c, unsigned r) {
  const std::uint32_t begin = c.pos;
  const TokenTree* t = c.peek();
  if (t == nullptr) return fail(c, "expected an expression");
  switch (t->kind) {
    case TokenTree::Kind::Literal: {
      ++c.pos;
      Expr e = node(ExprKind::Lit, c, begin);
      e.literal = t;
      return e;
    }
    case TokenTree::Kind::Group:
      switch (t->delimiter) {
        case Delimiter::Parenthesis: return paren(c);
        case Delimiter::Bracket: return array(c);
        case Delimiter::Brace: return block(c);
        case Delimiter::None: return invisible(c);
      }
      break;
    case TokenTree::Kind::Ident:
      // `r#match` is a name, so this test must come before the keyword tests.
      if (t->raw) return path_expr(c, r);
      // The tokenizer gives these as identifiers; here they become literals like any other.
      if (t->text == "true" || t->text == "false") {
        ++c.pos;
        Expr e = node(ExprKind::Lit, c, begin);
        e.literal = t;
        return e;
      }
      // These keywords may open a path, as in `self.x` or `crate::f()`, so they must not reach
      // `keyword_expr()`.
      if (t->text == "self" || t->text == "Self" || t->text == "super" || t->text == "crate" || !is_reserved(t->text)) {
        return path_expr(c, r);
      }
      return keyword_expr(c, r);
    case TokenTree::Kind::Punct:
      if (t->is_punct('|')) return closure(c, r);
      if (t->is_punct('<') || at_path_sep(c)) return path_expr(c, r);
      if (at_lifetime(c)) return labelled(c);
      break;
  }
  return fail(c, "expected an expression");
}

Result<Expr> Grammar::keyword_expr(Cursor& c, unsigned r) {
  const std::uint32_t begin = c.pos;
  const std::string_view word = c.peek()->text;
  auto brace_next = [&](std::uint32_t ahead) {
    const TokenTree* t = c.peek(ahead);
    return t != nullptr && t->is_group(Delimiter::Brace);
  };
  if (word == "if") return if_expr(c);
  if (word == "match") return match_expr(c);
  if (word == "loop" || word == "while" || word == "for") return loop_like(c, begin, {});
  if (word == "let") return let_expr(c, r);
  if (word == "return" || word == "break" || word == "continue" || word == "yield") return jump(c, r);
  if (word == "_") {
    ++c.pos;
    return node(ExprKind::Infer, c, begin);
  }
  if (word == "unsafe") {
    // The cursor is built one tree further on, so that the error falls on what follows the
    // keyword.
    if (!brace_next(1)) return fail(Cursor{c.stream, c.pos + 1, c.group}, "expected `{` after `unsafe`");
    return block_kind(c, ExprKind::Unsafe, begin, 1);
  }
  if (word == "const") {
    if (!brace_next(1)) return fail(Cursor{c.stream, c.pos + 1, c.group}, "expected `{` after `const`");
    return block_kind(c, ExprKind::Const, begin, 1);
  }
  if (word == "try") {
    if (!brace_next(1)) return fail(Cursor{c.stream, c.pos + 1, c.group}, "expected `{` after `try`");
    return block_kind(c, ExprKind::TryBlock, begin, 1);
  }
  if (word == "async") {
    // The optional `move` shifts what is looked for by one: in `async move { .. }` the brace is at
    // offset 2. `closure()` gets the cursor still on `async`, as it eats the keywords itself.
    const std::uint32_t moves = is_keyword(c, "move", 1) ? 1 : 0;
    if (brace_next(1 + moves)) return block_kind(c, ExprKind::Async, begin, 1 + moves);
    if (is_punct(c, '|', 1 + moves)) return closure(c, r);
    return fail(Cursor{c.stream, c.pos + 1 + moves, c.group}, "expected a block or a closure after `async`");
  }
  if (word == "move" || word == "static") return closure(c, r);
  return fail(c, "expected an expression, found the keyword `" + std::string(word) + "`");
}

// Gives two nested nodes: the outer one starts at the keyword, the `Block` inside it at the brace.
Result<Expr> Grammar::block_kind(Cursor& c, ExprKind kind, std::uint32_t begin, std::uint32_t keywords) {
  c.pos += keywords;
  ZELK_TRY_EXPR(body, block(c));
  return wrap(kind, std::move(body), c, begin);
}

Result<Expr> Grammar::path_expr(Cursor& c, unsigned r) {
  const std::uint32_t begin = c.pos;
  ZELK_CHECK(expr_path(c));
  const TokenTree* t = c.peek();
  // Without the second test `a != b` would be taken for a macro call.
  if (t != nullptr && t->is_punct('!') && !at_op(c, "!=")) {
    const TokenTree* body = c.peek(1);
    if (body == nullptr || !body->is_group() || body->delimiter == Delimiter::None) {
      return fail(Cursor{c.stream, c.pos + 1, c.group}, "expected `(`, `[` or `{` after the macro's `!`");
    }
    // The macro's arguments are stepped over unparsed, since they need not be expressions.
    c.pos += 2;
    return node(ExprKind::Macro, c, begin);
  }
  // Under `kNoStruct` the brace is left unread: in `if x { .. }` the path ends at `x`.
  if (t != nullptr && t->is_group(Delimiter::Brace) && !(r & kNoStruct)) return struct_literal(c, begin);
  return node(ExprKind::Path, c, begin);
}

// The children are the field values in source order; the field names are checked but not stored.
// With `has_base` set, the last child is the base: `S { a: 1, ..b }` has the children `1` and `b`.
Result<Expr> Grammar::struct_literal(Cursor& c, std::uint32_t begin) {
  const TokenTree& group = *c.peek();
  Expr e = node(ExprKind::Struct, c, begin);
  Cursor inside = enter(group);
  while (!inside.at_end()) {
    const std::uint32_t attributes = inside.pos;
    ZELK_CHECK(outer_attributes(inside));
    if (at_dot_dot(inside)) {
      // The base takes no attributes: `S { #[a] ..b }` is refused by rustc.
      if (inside.pos != attributes) return fail(inside, "expected a field name, found `..`");
      inside.pos += 2;
      // `S { .. }` alone takes the default field values.
      if (inside.at_end()) break;
      ZELK_TRY_EXPR(base, expr(inside, kNone));
      e.children.push_back(std::move(base));
      e.has_base = true;
      if (!inside.at_end()) return fail(inside, "expected `}` after the base expression");
      break;
    }
    const TokenTree* field = nullptr;
    ZELK_TRY_ASSIGN(field, expect(inside, "expected a field name"));
    const bool named = at_plain_ident(inside);
    // Tuple structs may be written with indices, as in `S { 0: a }`. The shorthand is for names
    // only, so an index must have its `:`.
    if (!named && !(field->is_literal() && is_index(field->text))) return fail(inside, "expected a field name");
    const std::uint32_t field_begin = inside.pos;
    ++inside.pos;
    if (at_colon(inside)) {
      ++inside.pos;
      ZELK_TRY_EXPR(value, expr(inside, kNone));
      e.children.push_back(std::move(value));
    } else if (named) {
      // Shorthand `S { a }`: the value is the variable of that name.
      e.children.push_back(node(ExprKind::Path, inside, field_begin));
    } else {
      return fail(inside, "expected `:` after the field index");
    }
    if (inside.at_end()) break;
    if (!eat_op(inside, ",")) return fail(inside, "expected `,` or `}`");
  }
  ++c.pos;
  e.end = c.pos;
  return e;
}

Result<Expr> Grammar::paren(Cursor& c) {
  const std::uint32_t begin = c.pos;
  Cursor inside = enter(*c.peek());
  Expr e = node(ExprKind::Tuple, c, begin);
  bool trailing_comma = false;
  while (!inside.at_end()) {
    ZELK_TRY_EXPR(element, expr(inside, kNone));
    e.children.push_back(std::move(element));
    trailing_comma = false;
    if (inside.at_end()) break;
    if (!eat_op(inside, ",")) return fail(inside, "expected `,` or `)`");
    trailing_comma = true;
  }
  // Only the comma separates a group from a tuple: `(a)` is `Paren`, `(a,)` a `Tuple` of one and
  // `()` an empty `Tuple`.
  if (e.children.size() == 1 && !trailing_comma) e.kind = ExprKind::Paren;
  ++c.pos;
  e.end = c.pos;
  return e;
}

Result<Expr> Grammar::array(Cursor& c) {
  const std::uint32_t begin = c.pos;
  Cursor inside = enter(*c.peek());
  Expr e = node(ExprKind::Array, c, begin);
  while (!inside.at_end()) {
    ZELK_TRY_EXPR(element, expr(inside, kNone));
    e.children.push_back(std::move(element));
    if (inside.at_end()) break;
    // `;` counts only after the first element: `[a; 3]` becomes `Repeat` with the value and the
    // count as children, while `[a, b; 3]` is refused at the `;`.
    if (e.children.size() == 1 && is_punct(inside, ';')) {
      ++inside.pos;
      ZELK_TRY_EXPR(count, expr(inside, kNone));
      if (!inside.at_end()) return fail(inside, "expected `]`");
      e.kind = ExprKind::Repeat;
      e.children.push_back(std::move(count));
      break;
    }
    if (!eat_op(inside, ",")) return fail(inside, "expected `,` or `]`");
  }
  ++c.pos;
  e.end = c.pos;
  return e;
}

// The group stays one atom: if it holds `a + b` and `* c` follows, the sum is multiplied as a
// whole. A failed parse of the contents is dropped and the group kept as `Verbatim`, as is an
// empty group or one with trees left over.
Result<Expr> Grammar::invisible(Cursor& c) {
  const std::uint32_t begin = c.pos;
  Cursor inside = enter(*c.peek());
  ++c.pos;
  if (!inside.at_end()) {
    Result<Expr> content = expr(inside, kNone);
    if (content && inside.at_end()) return wrap(ExprKind::Group, std::move(content).value(), c, begin);
    // Too deep is too deep, whatever the group holds.
    if (!content && too_deep()) return std::move(content).error();
  }
  // Anything else in invisible delimiters is taken whole, as one atom.
  return node(ExprKind::Verbatim, c, begin);
}

// Steps over any number of `#[..]`; what the brackets hold is not examined.
Status Grammar::outer_attributes(Cursor& c) {
  while (is_punct(c, '#')) {
    const TokenTree* body = c.peek(1);
    if (body == nullptr || !body->is_group(Delimiter::Bracket)) {
      return fail(Cursor{c.stream, c.pos + 1, c.group}, "expected `[` after `#`");
    }
    c.pos += 2;
  }
  return success();
}

// Inner attributes `#![..]` open a block or the arms of a `match`.
Status Grammar::inner_attributes(Cursor& c) {
  // Stops at a plain `#[..]`, which belongs to the first statement or arm. It has to run before
  // `outer_attributes()`, which would fail on the `!`.
  while (is_punct(c, '#') && is_punct(c, '!', 1)) {
    const TokenTree* body = c.peek(2);
    if (body == nullptr || !body->is_group(Delimiter::Bracket)) {
      return fail(Cursor{c.stream, c.pos + 2, c.group}, "expected `[`");
    }
    c.pos += 3;
  }
  return success();
}

}  // namespace zelk::macros::grammar
