// Types and paths, as far as expressions contain them: casts, annotations,
// generic arguments and qualified paths.

#include <utility>

#include "parser_grammar.h"

namespace zelk::macros::grammar {

namespace {

// Reserved words that still name a path segment, as in `Self::Item`. Both at_segment and type
// exempt them from the reserved-word test.
bool is_path_keyword(const TokenTree& t) {
  return t.is_keyword("self") || t.is_keyword("Self") || t.is_keyword("super") || t.is_keyword("crate");
}

// One segment name of a path.
bool at_segment(const Cursor& c) {
  const TokenTree* t = c.peek();
  return t != nullptr && t->is_ident() && (t->raw || !is_reserved(t->text) || is_path_keyword(*t));
}

}  // namespace

// Paths, generic arguments and bounds count no level of their own: the types
// and expressions they hold do, so that `Vec<Vec<u8>>` is two levels.
Status Grammar::expr_path(Cursor& c) {
  ZELK_CHECK(path_start(c));
  while (true) {
    if (!at_segment(c)) return fail(c, "expected an identifier in the path");
    ++c.pos;
    // After `::`: generic arguments or the next segment; a plain `<` is a comparison.
    if (!at_path_sep(c)) return success();
    // The `::` is two trees, so offset 2 is the tree after it. In `Vec::<u8>::new` the cursor
    // steps over `Vec`, skips `::`, reads `<u8>` as generic arguments, then skips the second `::`
    // and loops for `new`.
    if (is_punct(c, '<', 2)) {
      c.pos += 2;
      ZELK_CHECK(generic_args(c));
      // A `::` with no segment after it is left unread for the caller.
      if (!(at_path_sep(c) && at_segment(Cursor{c.stream, c.pos + 2, c.group}))) return success();
    } else if (!at_segment(Cursor{c.stream, c.pos + 2, c.group})) {
      return fail(Cursor{c.stream, c.pos + 2, c.group}, "expected an identifier or `<` after `::`");
    }
    // Both branches have seen a segment right after this `::`, so the test at the top of the loop
    // can fail only for the first segment.
    c.pos += 2;
  }
}

// What may stand before a path's first segment: a qualified type
// `<T as Tr>::`, or a leading `::`.
Status Grammar::path_start(Cursor& c) {
  if (is_punct(c, '<')) {
    ZELK_CHECK(qualified_self(c));
    if (!eat_op(c, "::")) return fail(c, "expected `::` after the qualified type");
  } else {
    // The leading `::` is optional, so the result is not looked at.
    eat_op(c, "::");
  }
  return success();
}

Status Grammar::qualified_self(Cursor& c) {
  ++c.pos;  // <
  ZELK_CHECK(type(c, true));
  // The trait is optional: `<T>::f` is as good as `<T as Tr>::f`.
  if (eat_keyword(c, "as")) ZELK_CHECK(type_path(c));
  if (!is_punct(c, '>')) return fail(c, "expected `>` to close the qualified type");
  ++c.pos;
  return success();
}

// A path as types write it: `<..>` may follow a segment directly, and
// `Fn(A) -> B` takes parenthesised arguments.
Status Grammar::type_path(Cursor& c) {
  ZELK_CHECK(path_start(c));
  while (true) {
    if (!at_segment(c)) return fail(c, "expected an identifier in the path");
    ++c.pos;
    // `Vec::<u8>` means the same as `Vec<u8>` in a type, so the `::` is dropped and both continue
    // at the `<`.
    if (at_path_sep(c) && is_punct(c, '<', 2)) c.pos += 2;
    if (is_punct(c, '<')) {
      ZELK_CHECK(generic_args(c));
    } else if (c.peek() != nullptr && c.peek()->is_group(Delimiter::Parenthesis)) {
      ZELK_CHECK(type_list(c, *c.peek()));
      // The return type may not take a `+`: in `Fn(A) -> B + Send` the `+ Send` is left for the
      // list of bounds around it.
      if (eat_op(c, "->")) ZELK_CHECK(type(c, false));
    }
    if (!(at_path_sep(c) && at_segment(Cursor{c.stream, c.pos + 2, c.group}))) return success();
    c.pos += 2;
  }
}

Status Grammar::generic_args(Cursor& c) {
  // The caller has seen the `<`. Punctuation comes one character to a tree, so the `>>` in
  // `Vec<Vec<u8>>` needs no splitting: each level takes one `>`.
  ++c.pos;  // <
  while (!is_punct(c, '>')) {
    const TokenTree* t = c.peek();
    if (t == nullptr) return fail(c, "expected `>` to close the generic arguments");
    // A lifetime is two trees, the quote and the name.
    if (at_lifetime(c)) {
      c.pos += 2;
    } else if (t->is_literal() || t->is_keyword("true") || t->is_keyword("false")) {
      ++c.pos;
    } else if (t->is_punct('-') && c.peek(1) != nullptr && c.peek(1)->is_literal()) {
      c.pos += 2;
    } else if (t->is_group(Delimiter::Brace)) {
      ZELK_TRY_EXPR(block, this->block(c));
      (void)block;
    } else {
      // The name in `Item = u8` is first read as a type itself; the `=` or `:` after it then shows
      // that it was a name. A constant such as `N` is also read as a type path.
      ZELK_CHECK(type(c, true));
      // `Item = T` and `T: Bound` (also after a generic segment: `Item<'a> = T`).
      if (at_single_eq(c)) {
        ++c.pos;
        const TokenTree* v = c.peek();
        if (v != nullptr && v->is_group(Delimiter::Brace)) {
          ZELK_TRY_EXPR(block, this->block(c));
          (void)block;
        } else if (v != nullptr && (v->is_literal() || (v->is_punct('-') && c.peek(1) != nullptr))) {
          // A literal is one tree, a negative one is two.
          c.pos += v->is_literal() ? 1u : 2u;
        } else {
          ZELK_CHECK(type(c, true));
        }
      } else if (at_colon(c)) {
        // `Item: Bound` nests bounds in bounds without a type in between.
        ++c.pos;
        // The type before the colon has already given back its level, and bounds counts none, so
        // without this one `A<B: C<D: E>>` could recurse without limit.
        Nest nest(*this);
        if (!nest.ok()) return nest.error(c);
        ZELK_CHECK(bounds(c, true));
      }
    }
    // Leaves the `>` for the step after the loop. After a trailing comma, the loop's own condition
    // finds it.
    if (is_punct(c, '>')) break;
    if (!eat_op(c, ",")) return fail(c, "expected `,` or `>` in the generic arguments");
  }
  ++c.pos;  // >
  return success();
}

// Serves tuple types and the arguments of `Fn(A, B)`. The caller's cursor still stands on the
// group and moves past it only once the contents have been read; pattern_list, by contrast, is
// called with the group already passed.
Status Grammar::type_list(Cursor& c, const TokenTree& group) {
  Cursor inside = enter(group);
  while (!inside.at_end()) {
    ZELK_CHECK(type(inside, true));
    if (inside.at_end()) break;
    if (!eat_op(inside, ",")) return fail(inside, "expected `,` or `)`");
  }
  ++c.pos;
  return success();
}

// Callers have checked for `for`. An empty `for<>` and a trailing comma are both accepted.
Status Grammar::for_lifetimes(Cursor& c) {
  ++c.pos;  // for
  if (!is_punct(c, '<')) return fail(c, "expected `<` after `for`");
  ++c.pos;
  while (!is_punct(c, '>')) {
    if (!at_lifetime(c)) return fail(c, "expected a lifetime");
    c.pos += 2;
    if (is_punct(c, '>')) break;
    if (!eat_op(c, ",")) return fail(c, "expected `,` or `>`");
  }
  ++c.pos;
  return success();
}

// The qualifiers are optional but their order is fixed: `unsafe`, `extern` with or without an ABI
// literal, then `fn`. Callers pass the cursor at the first of these, unread.
Status Grammar::fn_pointer(Cursor& c) {
  eat_keyword(c, "unsafe");
  if (eat_keyword(c, "extern")) {
    if (c.peek() != nullptr && c.peek()->is_literal()) ++c.pos;
  }
  if (!eat_keyword(c, "fn")) return fail(c, "expected `fn`");
  const TokenTree* params = c.peek();
  if (params == nullptr || !params->is_group(Delimiter::Parenthesis)) return fail(c, "expected `(`");
  Cursor inside = enter(*params);
  while (!inside.at_end()) {
    ZELK_CHECK(outer_attributes(inside));
    if (at_op(inside, "...")) {
      inside.pos += 3;
    } else {
      // A parameter may be named: `fn(x: u8)`, `fn(_: u8)`.
      if ((at_plain_ident(inside) || is_keyword(inside, "_")) &&
          at_colon(Cursor{inside.stream, inside.pos + 1, inside.group})) {
        inside.pos += 2;
      }
      ZELK_CHECK(type(inside, true));
    }
    if (inside.at_end()) break;
    if (!eat_op(inside, ",")) return fail(inside, "expected `,` or `)`");
  }
  ++c.pos;
  // As after `Fn(A)`, a `+` behind the return type belongs to whatever encloses the pointer.
  if (eat_op(c, "->")) ZELK_CHECK(type(c, false));
  return success();
}

// Reads one bound: a lifetime, a bound in parentheses, or a trait path with its modifiers and
// `for<..>` in front.
Status Grammar::bound(Cursor& c) {
  if (at_lifetime(c)) {
    c.pos += 2;
    return success();
  }
  const TokenTree* t = c.peek();
  if (t != nullptr && t->is_group(Delimiter::Parenthesis)) {
    // Parentheses recurse straight into bound with no type in between, so they must count a level
    // themselves.
    Nest nest(*this);
    if (!nest.ok()) return nest.error(c);
    Cursor inside = enter(*t);
    ZELK_CHECK(bound(inside));
    if (!inside.at_end()) return fail(inside, "expected `)`");
    ++c.pos;
    return success();
  }
  // Modifiers: `?Sized`, `~const Tr`, `const Tr`, `async Fn`.
  if (is_punct(c, '?')) ++c.pos;
  if (is_punct(c, '~')) ++c.pos;
  eat_keyword(c, "const");
  eat_keyword(c, "async");
  if (is_keyword(c, "for")) ZELK_CHECK(for_lifetimes(c));
  return type_path(c);
}

// Without `allow_plus` exactly one bound is read and a following `+` stays for the caller. `+=` is
// an assignment operator and does not continue the list.
Status Grammar::bounds(Cursor& c, bool allow_plus) {
  ZELK_CHECK(bound(c));
  while (allow_plus && is_punct(c, '+') && !at_op(c, "+=")) {
    ++c.pos;
    // A trailing `+` is allowed: `T: A +`.
    if (c.at_end() || is_punct(c, ',') || is_punct(c, '>') || at_single_eq(c)) break;
    ZELK_CHECK(bound(c));
  }
  return success();
}

// Moves the cursor past one type and counts one level for it. `allow_plus` says whether `A + B`
// may be read here; it is false behind `&`, `*` and `->`, where a `+` would be ambiguous.
Status Grammar::type(Cursor& c, bool allow_plus) {
  Nest nest(*this);
  if (!nest.ok()) return nest.error(c);
  const TokenTree* t = c.peek();
  if (t == nullptr) return fail(c, "expected a type");
  switch (t->kind) {
    case TokenTree::Kind::Group:
      switch (t->delimiter) {
        case Delimiter::None: ++c.pos; return success();
        // Covers `()`, a type in parentheses and tuples alike, since no node is built to tell them
        // apart.
        case Delimiter::Parenthesis: return type_list(c, *t);
        case Delimiter::Bracket: {
          Cursor inside = enter(*t);
          ZELK_CHECK(type(inside, true));
          // With `;` this is an array and the length may be any expression; without it, a slice.
          if (is_punct(inside, ';')) {
            ++inside.pos;
            ZELK_TRY_EXPR(length, expr(inside, kNone));
            (void)length;
          }
          if (!inside.at_end()) return fail(inside, "expected `;` or `]`");
          ++c.pos;
          return success();
        }
        case Delimiter::Brace: break;
      }
      return fail(c, "expected a type");
    case TokenTree::Kind::Literal: return fail(c, "expected a type");
    case TokenTree::Kind::Punct:
      if (t->is_punct('!')) {
        ++c.pos;
        return success();
      }
      if (t->is_punct('*')) {
        ++c.pos;
        if (!eat_keyword(c, "const") && !eat_keyword(c, "mut")) return fail(c, "expected `const` or `mut` after `*`");
        return type(c, false);
      }
      if (t->is_punct('&')) {
        ++c.pos;
        if (at_lifetime(c)) c.pos += 2;
        eat_keyword(c, "mut");
        // `&&T` arrives as two `&` trees and so counts as two nested references.
        return type(c, false);
      }
      if (t->is_punct('<') || at_path_sep(c)) break;
      if (t->is_punct('?') && allow_plus) return bounds(c, true);
      return fail(c, "expected a type");
    case TokenTree::Kind::Ident:
      if (t->raw) break;
      if (t->text == "_") {
        ++c.pos;
        return success();
      }
      if (t->text == "impl" || t->text == "dyn") {
        ++c.pos;
        // Passing `allow_plus` on makes `&dyn A + B` stop after `dyn A`.
        return bounds(c, allow_plus);
      }
      // The keyword is not stepped over, because fn_pointer reads all of them itself.
      if (t->text == "fn" || t->text == "unsafe" || t->text == "extern") return fn_pointer(c);
      if (t->text == "for") {
        ZELK_CHECK(for_lifetimes(c));
        if (is_keyword(c, "fn") || is_keyword(c, "unsafe") || is_keyword(c, "extern")) return fn_pointer(c);
        ZELK_CHECK(type_path(c));
        return allow_plus && is_punct(c, '+') ? bounds(c, true) : success();
      }
      if (is_reserved(t->text) && !is_path_keyword(*t)) {
        return fail(c, "expected a type, found the keyword `" + t->text + "`");
      }
      break;
  }
  ZELK_CHECK(type_path(c));
  // The `!` must be followed by a visible group, and `!=` is left alone as a comparison, as in `x
  // as T != y`.
  if (is_punct(c, '!') && !at_op(c, "!=") && c.peek(1) != nullptr && c.peek(1)->is_group() &&
      c.peek(1)->delimiter != Delimiter::None) {
    c.pos += 2;  // a macro in type position
    return success();
  }
  // `Tr + Send`: the bounds of a trait object.
  if (allow_plus && is_punct(c, '+') && !at_op(c, "+=")) {
    ++c.pos;
    // A trailing `+` is accepted, as it is in bounds.
    if (c.at_end() || is_punct(c, ',') || is_punct(c, '>')) return success();
    return bounds(c, true);
  }
  return success();
}

}  // namespace zelk::macros::grammar
