// Blocks and their statements, control flow, closures and jumps.

#include <utility>

#include "parser_grammar.h"

namespace zelk::macros::grammar {

namespace {

// A cursor one tree further on, for errors about the token after a keyword.
Cursor after(const Cursor& c, std::uint32_t n = 1) { return Cursor{c.stream, c.pos + n, c.group}; }

// A true result also proves that `peek()` is not null. `block()` and `match_expr()` dereference it
// on that promise.
bool at_brace(const Cursor& c) {
  const TokenTree* t = c.peek();
  return t != nullptr && t->is_group(Delimiter::Brace);
}

// How an item inside a block ends.
enum class ItemEnd : std::uint8_t { NotAnItem, Semicolon, BraceOrSemicolon };

// Whether the statement starting here is an item, which the parser skips.
ItemEnd item_start(const Cursor& c) {
  const TokenTree* t = c.peek();
  // A raw `r#type` is a plain name, so it is left to the expression parser.
  if (t == nullptr || !t->is_ident() || t->raw) return ItemEnd::NotAnItem;
  const std::string_view w = t->text;
  // Braces inside do not end these: in `use a::{b, c};` only the `;` does.
  if (w == "use" || w == "type") return ItemEnd::Semicolon;
  if (w == "static") {
    // `static || ..` is a closure.
    return is_punct(c, '|', 1) || is_keyword(c, "move", 1) ? ItemEnd::NotAnItem : ItemEnd::Semicolon;
  }
  // `const { .. }` is a block expression. In `const X: T = { 1 };` the braces belong to the value,
  // so the item runs on to the `;`, while `const fn f() {}` may end at its body.
  if (w == "const") {
    if (at_brace(after(c))) return ItemEnd::NotAnItem;
    return is_keyword(c, "fn", 1) || is_keyword(c, "unsafe", 1) || is_keyword(c, "async", 1) ||
                   is_keyword(c, "extern", 1)
               ? ItemEnd::BraceOrSemicolon
               : ItemEnd::Semicolon;
  }
  if (w == "extern") return is_keyword(c, "crate", 1) ? ItemEnd::Semicolon : ItemEnd::BraceOrSemicolon;
  if (w == "fn" || w == "pub" || w == "struct" || w == "enum" || w == "trait" || w == "impl" || w == "mod") {
    return ItemEnd::BraceOrSemicolon;
  }
  // `unsafe { .. }` is an expression, so the word after the keyword decides.
  if (w == "unsafe") {
    return is_keyword(c, "fn", 1) || is_keyword(c, "impl", 1) || is_keyword(c, "trait", 1) || is_keyword(c, "extern", 1)
               ? ItemEnd::BraceOrSemicolon
               : ItemEnd::NotAnItem;
  }
  if (w == "async") {
    return is_keyword(c, "fn", 1) || is_keyword(c, "unsafe", 1) ? ItemEnd::BraceOrSemicolon : ItemEnd::NotAnItem;
  }
  // Both words are ordinary names elsewhere: `union = 1` is an assignment, `union U { .. }` an
  // item.
  if (w == "union" || w == "auto") {
    return at_plain_ident(c, 1) || is_keyword(c, "trait", 1) ? ItemEnd::BraceOrSemicolon : ItemEnd::NotAnItem;
  }
  if (w == "macro_rules") {
    return is_punct(c, '!', 1) && at_plain_ident(c, 2) ? ItemEnd::BraceOrSemicolon : ItemEnd::NotAnItem;
  }
  return ItemEnd::NotAnItem;
}

}  // namespace

// The group is one tree to the caller's cursor, which steps over it at once, while a second cursor
// walks the contents. The step comes before `node()` so that the range of the block takes in its
// braces.
Result<Expr> Grammar::block(Cursor& c) {
  const std::uint32_t begin = c.pos;
  if (!at_brace(c)) return fail(c, "expected `{`");
  Cursor inside = enter(*c.peek());
  ++c.pos;
  Expr e = node(ExprKind::Block, c, begin);
  ZELK_CHECK(statements(inside, e));
  return e;
}

// Adds to the block, in source order, the expressions found in it. `{ let x = 1; fn f() {} g(x) }`
// gives two children, `1` and `g(x)`: items leave nothing, and patterns and types are checked but
// not stored. Nor is a closing `;` recorded, so `{ a }` and `{ a; }` give the same children.
Status Grammar::statements(Cursor& c, Expr& block) {
  ZELK_CHECK(inner_attributes(c));
  while (!c.at_end()) {
    if (is_punct(c, ';')) {
      ++c.pos;
      continue;
    }
    const std::uint32_t start = c.pos;
    // Steps past the attributes to see what they belong to. In `{ #[a] }` nothing follows, so the
    // rewind below makes `expr()` fail for want of an expression.
    ZELK_CHECK(outer_attributes(c));
    if (is_keyword(c, "let")) {
      ZELK_CHECK(let_statement(c, block));
      continue;
    }
    if (item_start(c) != ItemEnd::NotAnItem) {
      ZELK_CHECK(item(c));
      continue;
    }
    // An expression statement owns its attributes.
    c.pos = start;
    ZELK_TRY_EXPR(e, expr(c, kStmt));
    // Must be asked before the move on the next line empties `e`.
    const bool block_like = is_block_like(e);
    block.children.push_back(std::move(e));
    if (c.at_end()) break;
    if (is_punct(c, ';')) {
      ++c.pos;
      continue;
    }
    // `{ if a {} b }` needs no separator after the `if`, but `{ a b }` is refused here.
    if (!block_like) return fail(c, "expected `;` or `}`");
  }
  return success();
}

// Adds no child for `let x;`, one for an initializer and two for `let .. else`. The `else` is
// looked for only after an initializer, so `let x else {}` fails at the check for `;`.
Status Grammar::let_statement(Cursor& c, Expr& block) {
  ++c.pos;  // let
  ZELK_CHECK(pattern(c, true));
  if (at_colon(c)) {
    ++c.pos;
    ZELK_CHECK(type(c, true));
  }
  if (at_single_eq(c)) {
    ++c.pos;
    // Without `kStmt`, a block-like initializer does not end early: `let x = { 1 } + 2;` takes the
    // whole sum.
    ZELK_TRY_EXPR(init, expr(c, kNone));
    block.children.push_back(std::move(init));
    if (eat_keyword(c, "else")) {
      ZELK_TRY_EXPR(otherwise, this->block(c));
      block.children.push_back(std::move(otherwise));
    }
  }
  if (!is_punct(c, ';')) return fail(c, c.at_end() ? "expected `;` after the `let` statement" : "expected `;`");
  ++c.pos;
  return success();
}

Status Grammar::item(Cursor& c) {
  // Items are not expressions: only where they end matters here, but an
  // item that names something must name it.
  const ItemEnd end = item_start(c);
  // Skips the group of `pub(crate)` too, so that the next tree is a qualifier or the item's own
  // word.
  if (eat_keyword(c, "pub") && c.peek() != nullptr && c.peek()->is_group(Delimiter::Parenthesis)) ++c.pos;
  // Steps over qualifiers up to the word that tells the kind of item. `const` counts as one only
  // before another qualifier or `fn`; in `const X: T = 1;` it is itself that word, and so is the
  // `extern` of `extern crate`. For `unsafe extern "C" fn f()` the steps are 1, then 2 with the
  // ABI string, which leaves `fn`.
  while (is_keyword(c, "const") || is_keyword(c, "async") || is_keyword(c, "unsafe") || is_keyword(c, "extern")) {
    if (is_keyword(c, "const") && !(is_keyword(c, "fn", 1) || is_keyword(c, "unsafe", 1) || is_keyword(c, "async", 1) ||
                                    is_keyword(c, "extern", 1))) {
      break;
    }
    if (is_keyword(c, "extern") && is_keyword(c, "crate", 1)) break;
    const bool abi = is_keyword(c, "extern") && c.peek(1) != nullptr && c.peek(1)->is_literal();
    c.pos += abi ? 2 : 1;
  }
  const TokenTree* word = c.peek();
  // Reached when the input stops after a visibility or a qualifier, as in `{ pub }`.
  if (word == nullptr) return fail(c, "expected an item");
  ++c.pos;
  if (word->is_keyword("macro_rules")) {
    // Only a bare `macro_rules!` was seen to be one: after a visibility the
    // `!` may be missing, or the input may end.
    if (!eat_op(c, "!")) return fail(c, "expected `!` after `macro_rules`");
  } else if (word->is_keyword("static")) {
    eat_keyword(c, "mut");
  } else if (word->is_keyword("auto")) {
    if (!eat_keyword(c, "trait")) return fail(c, "expected `trait`");
  }
  const bool named = word->is_keyword("fn") || word->is_keyword("struct") || word->is_keyword("enum") ||
                     word->is_keyword("union") || word->is_keyword("trait") || word->is_keyword("mod") ||
                     word->is_keyword("type") || word->is_keyword("static") || word->is_keyword("auto") ||
                     word->is_keyword("macro_rules") || word->is_keyword("const");
  // `const _: T = ..;` is the one nameless form let through.
  if (named && !at_plain_ident(c) && !(word->is_keyword("const") && is_keyword(c, "_"))) {
    return fail(c, "expected the name of the item");
  }
  // The body is the first brace group outside generic brackets: `Tr<{ 1 }>`
  // is a const argument; the `>` of `->` closes nothing.
  std::uint32_t angles = 0;
  bool after_joint_minus = false;
  // For `fn f() -> Tr<{ 1 }> { .. }` the first `>` is ignored, `<` raises the count to 1, `{ 1 }`
  // is passed over, `>` brings it back to 0, and the next brace group ends the item. The `;` of
  // `[u8; 4]` is never met, since it lies inside a group.
  while (!c.at_end()) {
    const TokenTree* t = c.peek();
    ++c.pos;
    if (t->is_punct(';')) return success();
    if (t->is_punct('<')) ++angles;
    // The test for zero keeps a stray `>`, such as the one in `const A: bool = b > c;`, from
    // wrapping the unsigned count.
    if (t->is_punct('>') && !after_joint_minus && angles > 0) --angles;
    // Set after the tests above, so there it still describes the tree before `t`.
    after_joint_minus = t->is_punct('-') && t->spacing == Spacing::Joint;
    if (end == ItemEnd::BraceOrSemicolon && angles == 0 && t->is_group(Delimiter::Brace)) return success();
  }
  return fail(c, end == ItemEnd::Semicolon ? "expected `;` to end the item" : "expected `;` or `{` to end the item");
}

// The children are the condition, the block and, if present, the `else` part. `if a {} else if b
// {} else {}` becomes an `If` whose third child is another `If` with three children.
Result<Expr> Grammar::if_expr(Cursor& c) {
  const std::uint32_t begin = c.pos;
  ++c.pos;  // if
  // `kNoStruct` leaves the `{` of `if x {` to the body instead of reading `x { .. }` as a struct
  // literal.
  ZELK_TRY_EXPR(condition, expr(c, kNoStruct | kAllowLet));
  if (!at_brace(c)) return fail(c, "expected `{` after the condition");
  ZELK_TRY_EXPR(then, block(c));
  Expr e = wrap(ExprKind::If, std::move(condition), c, begin);
  e.children.push_back(std::move(then));
  if (eat_keyword(c, "else")) {
    if (is_keyword(c, "if")) {
      // The `if` itself is counted by the expression that holds it; an
      // `else if` is one level below the `if` before it.
      Nest nest(*this);
      if (!nest.ok()) return nest.error(c);
      ZELK_TRY_EXPR(otherwise, if_expr(c));
      e.children.push_back(std::move(otherwise));
    } else if (at_brace(c)) {
      ZELK_TRY_EXPR(otherwise, block(c));
      e.children.push_back(std::move(otherwise));
    } else {
      return fail(c, "expected `{` or `if` after `else`");
    }
  }
  e.end = c.pos;
  return e;
}

// The first child is the scrutinee and each arm adds its body, so `match x {}` has one child.
// Patterns and guards must parse but are not kept.
Result<Expr> Grammar::match_expr(Cursor& c) {
  const std::uint32_t begin = c.pos;
  ++c.pos;  // match
  ZELK_TRY_EXPR(scrutinee, expr(c, kNoStruct));
  if (!at_brace(c)) return fail(c, "expected `{` after the `match` scrutinee");
  Cursor arms = enter(*c.peek());
  ++c.pos;
  Expr e = wrap(ExprKind::Match, std::move(scrutinee), c, begin);
  ZELK_CHECK(inner_attributes(arms));
  while (!arms.at_end()) {
    ZELK_CHECK(outer_attributes(arms));
    ZELK_CHECK(pattern(arms, true));
    if (eat_keyword(arms, "if")) {
      ZELK_TRY_EXPR(guard, expr(arms, kAllowLet));
      (void)guard;
    }
    if (!eat_op(arms, "=>")) return fail(arms, "expected `=>`");
    // With `kStmt` a block body ends at its `}`: in `A => {} B => 1` the second arm starts without
    // a comma.
    ZELK_TRY_EXPR(body, expr(arms, kStmt));
    const bool block_like = is_block_like(body);
    e.children.push_back(std::move(body));
    if (arms.at_end()) break;
    if (eat_op(arms, ",")) continue;
    if (!block_like) return fail(arms, "expected `,` or `}` after the match arm");
  }
  return e;
}

// Expects the cursor on `loop`, `while` or `for`; whatever is not one of the first two is read as
// `for`. The body is the last child, after the condition or the iterated expression where there is
// one. A `for` pattern is checked but not stored.
Result<Expr> Grammar::loop_like(Cursor& c, std::uint32_t begin, std::string_view label) {
  const std::string_view word = c.peek()->text;
  ++c.pos;
  Expr e;
  if (word == "loop") {
    ZELK_TRY_EXPR(body, block(c));
    e = wrap(ExprKind::Loop, std::move(body), c, begin);
  } else if (word == "while") {
    ZELK_TRY_EXPR(condition, expr(c, kNoStruct | kAllowLet));
    if (!at_brace(c)) return fail(c, "expected `{` after the condition");
    ZELK_TRY_EXPR(body, block(c));
    e = wrap(ExprKind::While, std::move(condition), c, begin);
    e.children.push_back(std::move(body));
  } else {
    ZELK_CHECK(pattern(c, true));
    if (!eat_keyword(c, "in")) return fail(c, "expected `in`");
    ZELK_TRY_EXPR(iterated, expr(c, kNoStruct));
    if (!at_brace(c)) return fail(c, "expected `{` after the iterated expression");
    ZELK_TRY_EXPR(body, block(c));
    e = wrap(ExprKind::ForLoop, std::move(iterated), c, begin);
    e.children.push_back(std::move(body));
  }
  e.label = label;
  e.end = c.pos;
  return e;
}

// A lifetime is two trees, the quote and the name, so the label is taken from the second and holds
// no quote. `primary()` has checked that both are there.
Result<Expr> Grammar::labelled(Cursor& c) {
  const std::uint32_t begin = c.pos;
  const std::string_view label = c.peek(1)->text;
  c.pos += 2;
  if (!at_colon(c)) return fail(c, "expected `:` after the label");
  ++c.pos;
  if (is_keyword(c, "loop") || is_keyword(c, "while") || is_keyword(c, "for")) return loop_like(c, begin, label);
  if (!at_brace(c)) return fail(c, "expected `loop`, `while`, `for` or a block after the label");
  ZELK_TRY_EXPR(e, block(c));
  // `block()` began its range at the brace; this moves it back to the label.
  e.begin = begin;
  e.label = label;
  return e;
}

// Called with the cursor on `|` or on one of the keywords before it. The keywords are optional but
// must come in this order. Parameters are checked and dropped, and the body is the only child.
Result<Expr> Grammar::closure(Cursor& c, unsigned r) {
  const std::uint32_t begin = c.pos;
  eat_keyword(c, "static");
  eat_keyword(c, "async");
  eat_keyword(c, "move");
  if (!is_punct(c, '|')) return fail(c, "expected `|` to open the closure's parameters");
  // `||` is an empty list spelled as two joined trees. The spaced `| |` reaches the same result
  // through the loop below, which then runs zero times.
  if (at_op(c, "||")) {
    c.pos += 2;
  } else {
    ++c.pos;
    while (!is_punct(c, '|')) {
      ZELK_CHECK(outer_attributes(c));
      ZELK_CHECK(pattern(c, false));
      if (at_colon(c)) {
        ++c.pos;
        ZELK_CHECK(type(c, true));
      }
      if (is_punct(c, '|')) break;
      if (!eat_op(c, ",")) return fail(c, "expected `,` or `|` in the closure's parameters");
    }
    ++c.pos;
  }
  if (at_op(c, "->")) {
    c.pos += 2;
    // Bounds may follow: `|| -> impl Tr + 'a { .. }`.
    ZELK_CHECK(type(c, true));
    if (!at_brace(c)) return fail(c, "expected `{`: a closure with a return type has a block as its body");
    ZELK_TRY_EXPR(body, block(c));
    return wrap(ExprKind::Closure, std::move(body), c, begin);
  }
  // Only `kNoStruct` is passed on, so that a closure in the head of an `if` leaves the body's `{`
  // alone. Without `kStmt`, `|x| { a } + b` has the whole sum as its body.
  ZELK_TRY_EXPR(body, expr(c, r & kNoStruct));
  return wrap(ExprKind::Closure, std::move(body), c, begin);
}

// The permission travels through the operands of `&&`, so `if a && let b = c` works, but
// parentheses parse their contents with `kNone`, and a `let` inside them is refused.
Result<Expr> Grammar::let_expr(Cursor& c, unsigned r) {
  if (!(r & kAllowLet)) {
    return fail(c, "expected an expression, found a `let` statement: `let` is only allowed in conditions");
  }
  const std::uint32_t begin = c.pos;
  ++c.pos;  // let
  ZELK_CHECK(pattern(c, true));
  if (!at_single_eq(c)) return fail(c, "expected `=`");
  ++c.pos;
  // The scrutinee binds tighter than `&&`: `let a = b && c` is `(let a = b) && c`.
  ZELK_TRY_EXPR(scrutinee, assoc(c, Prec::Compare, r & kNoStruct));
  return wrap(ExprKind::Let, std::move(scrutinee), c, begin);
}

// The value is optional and is a full expression: `return a + b` returns the sum. A `continue`
// takes a label but no value.
Result<Expr> Grammar::jump(Cursor& c, unsigned r) {
  const std::uint32_t begin = c.pos;
  const std::string_view word = c.peek()->text;
  ++c.pos;
  ExprKind kind = word == "return"     ? ExprKind::Return
                  : word == "break"    ? ExprKind::Break
                  : word == "continue" ? ExprKind::Continue
                                       : ExprKind::Yield;
  std::string_view label;
  if ((kind == ExprKind::Break || kind == ExprKind::Continue) && at_lifetime(c)) {
    label = c.peek(1)->text;
    c.pos += 2;
  }
  Expr e = node(kind, c, begin);
  e.label = label;
  // In `while break {}` the brace opens the loop's body and is not the value of the `break`.
  if (kind != ExprKind::Continue && can_begin_expr(c) && !((r & kNoStruct) && at_brace(c))) {
    ZELK_TRY_EXPR(value, expr(c, kNone));
    e.children.push_back(std::move(value));
  }
  e.end = c.pos;
  return e;
}

}  // namespace zelk::macros::grammar
