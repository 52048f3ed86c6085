// Patterns, as far as expressions contain them: closure parameters, `let`,
// `for` and match arms.

#include <utility>

#include "parser_grammar.h"

namespace zelk::macros::grammar {

namespace {

// Whether a path can begin at the cursor: a raw identifier, a word that is not reserved, one of
// the four keywords that serve as segments, the `<` of a qualified type, or `::`. The cursor does
// not move, so callers can look before they commit.
bool at_path_start(const Cursor& c) {
  const TokenTree* t = c.peek();
  if (t == nullptr) return false;
  if (t->is_ident()) {
    return t->raw || !is_reserved(t->text) || t->text == "self" || t->text == "Self" || t->text == "super" ||
           t->text == "crate";
  }
  return t->is_punct('<') || at_path_sep(c);
}

// Also true for `..=` and `...`, since at_op does not look past the last character it matches.
// That is why maybe_range_pattern tests the longer operators first.
bool at_range_op(const Cursor& c) { return at_op(c, ".."); }

// Whether a range pattern's upper bound follows `..`.
bool at_range_end(const Cursor& c) {
  // A false answer leaves the range open above: in `0.. if n`, the word `if` is reserved and
  // starts no path, so the range has no upper bound.
  const TokenTree* t = c.peek();
  if (t == nullptr) return false;
  if (t->is_literal() || t->is_group(Delimiter::None)) return true;
  if (t->is_punct('-')) return c.peek(1) != nullptr && c.peek(1)->is_literal();
  if (t->is_keyword("true") || t->is_keyword("false")) return true;
  if (t->is_keyword("const")) return c.peek(1) != nullptr && c.peek(1)->is_group(Delimiter::Brace);
  return at_path_start(c);
}

}  // namespace

// With `alternatives` false, a `|` after the pattern stays unread, as a closure parameter needs:
// in `|x| x` the second bar closes the list.
Status Grammar::pattern(Cursor& c, bool alternatives) {
  // Each alternative is a pattern_single, which counts the level.
  if (!alternatives) return pattern_single(c);
  // A leading `|` is allowed: `| A | B`.
  if (is_punct(c, '|') && !at_op(c, "||")) ++c.pos;
  ZELK_CHECK(pattern_single(c));
  while (is_punct(c, '|')) {
    if (at_op(c, "||")) return fail(c, "unexpected `||` between patterns: use `|`");
    ++c.pos;
    ZELK_CHECK(pattern_single(c));
  }
  return success();
}

// Reads one pattern with no `|` at its top level. The switch settles what the first tree decides;
// the cases that break out of it start with a name or a path and are sorted by what follows. The
// level counted here lasts through nested calls, so `&&x` takes three levels: one for each `&` and
// one for `x`.
Status Grammar::pattern_single(Cursor& c) {
  Nest nest(*this);
  if (!nest.ok()) return nest.error(c);
  const TokenTree* t = c.peek();
  if (t == nullptr) return fail(c, "expected a pattern");

  // `..` alone is the rest of a tuple or slice; `..5` a range.
  if (at_op(c, "...") || at_op(c, "..=") || at_range_op(c)) return maybe_range_pattern(c);

  switch (t->kind) {
    case TokenTree::Kind::Literal: ++c.pos; return maybe_range_pattern(c);
    case TokenTree::Kind::Group:
      ++c.pos;
      switch (t->delimiter) {
        case Delimiter::Parenthesis:
        case Delimiter::Bracket: return pattern_list(c, *t);
        // An invisible group counts as one finished operand, which may still be the lower bound of
        // a range.
        case Delimiter::None: return maybe_range_pattern(c);
        case Delimiter::Brace: break;
      }
      // Step back onto the brace, so that the error is reported there and not at the tree after
      // it.
      --c.pos;
      return fail(c, "expected a pattern");
    case TokenTree::Kind::Punct:
      if (t->is_punct('-')) {
        if (c.peek(1) == nullptr || !c.peek(1)->is_literal()) {
          // A cursor one tree further on makes the error point at what follows the `-`, or at the
          // end if nothing does.
          return fail(Cursor{c.stream, c.pos + 1, c.group}, "expected a literal after `-` in a pattern");
        }
        c.pos += 2;
        return maybe_range_pattern(c);
      }
      if (t->is_punct('&')) {
        ++c.pos;
        eat_keyword(c, "mut");
        return pattern_single(c);
      }
      if (t->is_punct('<') || at_path_sep(c)) break;  // a path
      return fail(c, "expected a pattern");
    case TokenTree::Kind::Ident:
      if (t->raw) break;
      if (t->text == "_") {
        ++c.pos;
        return success();
      }
      if (t->text == "true" || t->text == "false") {
        ++c.pos;
        return success();
      }
      if (t->text == "box") {
        ++c.pos;
        return pattern_single(c);
      }
      if (t->text == "const") {
        ++c.pos;
        // The block is parsed only to check it and to move past it; patterns return a Status and
        // build no node.
        ZELK_TRY_EXPR(block, this->block(c));
        (void)block;
        return maybe_range_pattern(c);
      }
      if (t->text == "ref" || t->text == "mut") {
        ++c.pos;
        if (t->text == "ref") eat_keyword(c, "mut");
        // Only a name may follow `ref` or `mut`, so `mut (a, b)` fails here.
        if (!at_plain_ident(c)) return fail(c, "expected an identifier to bind");
        ++c.pos;
        if (!is_punct(c, '@')) return success();
        ++c.pos;
        return pattern_single(c);
      }
      if (is_reserved(t->text) && t->text != "self" && t->text != "Self" && t->text != "super" && t->text != "crate") {
        return fail(c, "expected a pattern, found the keyword `" + t->text + "`");
      }
      break;
  }

  // A binding `x` or `x @ p`, or a path with what may follow it.
  const bool simple =
      t->is_ident() && !at_path_sep(c, 1) && !is_punct(c, '!', 1) &&
      !(c.peek(1) != nullptr && (c.peek(1)->is_group(Delimiter::Parenthesis) || c.peek(1)->is_group(Delimiter::Brace)));
  // A constant as lower bound takes this way too: `MIN..=9` steps over `MIN`, then
  // maybe_range_pattern reads `..=` and `9`.
  if (simple) {
    ++c.pos;
    if (is_punct(c, '@')) {
      ++c.pos;
      return pattern_single(c);
    }
    return maybe_range_pattern(c);
  }
  ZELK_CHECK(expr_path(c));
  const TokenTree* next = c.peek();
  if (next != nullptr && next->is_punct('!') && !at_op(c, "!=")) {
    const TokenTree* body = c.peek(1);
    if (body == nullptr || !body->is_group() || body->delimiter == Delimiter::None) {
      return fail(Cursor{c.stream, c.pos + 1, c.group}, "expected `(`, `[` or `{` after the macro's `!`");
    }
    // Skips the `!` and the group; the macro's contents are not parsed.
    c.pos += 2;
    return success();
  }
  if (next != nullptr && next->is_group(Delimiter::Parenthesis)) {
    ++c.pos;
    return pattern_list(c, *next);
  }
  if (next != nullptr && next->is_group(Delimiter::Brace)) {
    ++c.pos;
    return struct_pattern(c, *next);
  }
  return maybe_range_pattern(c);
}

// The caller has already moved its own cursor past the group, so only `inside` moves here. The end
// is tested before and after each element, which admits both an empty group and a trailing comma.
Status Grammar::pattern_list(Cursor&, const TokenTree& group) {
  Cursor inside = enter(group);
  while (!inside.at_end()) {
    ZELK_CHECK(pattern(inside, true));
    if (inside.at_end()) break;
    if (!eat_op(inside, ",")) {
      return fail(inside, group.delimiter == Delimiter::Bracket ? "expected `,` or `]`" : "expected `,` or `)`");
    }
  }
  return success();
}

Status Grammar::struct_pattern(Cursor&, const TokenTree& group) {
  Cursor inside = enter(group);
  while (!inside.at_end()) {
    // Remembered to tell whether outer_attributes read anything.
    const std::uint32_t attributes = inside.pos;
    ZELK_CHECK(outer_attributes(inside));
    if (at_dot_dot(inside)) {
      // The rest takes no attributes: `S { #[a] .. }` is refused by rustc.
      if (inside.pos != attributes) return fail(inside, "expected a field name, found `..`");
      inside.pos += 2;
      if (!inside.at_end()) return fail(inside, "expected `}`: `..` ends a struct pattern");
      break;
    }
    const TokenTree* field = nullptr;
    // Attributes may have been the last thing in the braces; expect turns that into an error, so
    // `field` is not null below.
    ZELK_TRY_ASSIGN(field, expect(inside, "expected a field name"));
    if (field->is_literal() ||
        (at_plain_ident(inside) && at_colon(Cursor{inside.stream, inside.pos + 1, inside.group}))) {
      ++inside.pos;
      // Only an index can fail this test: a name enters the branch with its colon already seen.
      if (!at_colon(inside)) return fail(inside, "expected `:` after the field index");
      ++inside.pos;
      ZELK_CHECK(pattern(inside, true));
    } else {
      // Shorthand: `box`? `ref`? `mut`? name.
      eat_keyword(inside, "box");
      eat_keyword(inside, "ref");
      eat_keyword(inside, "mut");
      if (!at_plain_ident(inside)) return fail(inside, "expected a field name");
      ++inside.pos;
    }
    if (inside.at_end()) break;
    if (!eat_op(inside, ",")) return fail(inside, "expected `,` or `}`");
  }
  return success();
}

// Runs after anything that can be a lower bound, and for patterns that start with the operator.
// With no range operator it succeeds without moving. `..=` must have an upper bound, while `..`
// may go without: `5..` is complete.
Status Grammar::maybe_range_pattern(Cursor& c) {
  if (at_op(c, "...")) return fail(c, "`...` range patterns are deprecated: use `..=`");
  if (at_op(c, "..=")) {
    c.pos += 3;
    return range_pattern_end(c);
  }
  if (at_range_op(c)) {
    c.pos += 2;
    if (at_range_end(c)) return range_pattern_end(c);
  }
  return success();
}

// After `..=` nothing has been checked yet, so any tree, or none, can be next here. After `..`,
// at_range_end has already recognised one of the forms below; the two must accept the same starts.
Status Grammar::range_pattern_end(Cursor& c) {
  const TokenTree* t = c.peek();
  if (t == nullptr) return fail(c, "expected the end of the range pattern");
  if (t->is_literal() || t->is_group(Delimiter::None) || t->is_keyword("true") || t->is_keyword("false")) {
    ++c.pos;
    return success();
  }
  if (t->is_punct('-') && c.peek(1) != nullptr && c.peek(1)->is_literal()) {
    c.pos += 2;
    return success();
  }
  if (t->is_keyword("const")) {
    ++c.pos;
    ZELK_TRY_EXPR(block, this->block(c));
    (void)block;
    return success();
  }
  if (at_path_start(c)) return expr_path(c);
  return fail(c, "expected the end of the range pattern");
}

}  // namespace zelk::macros::grammar
