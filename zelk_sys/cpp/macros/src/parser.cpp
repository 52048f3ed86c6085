// The parser's public face and the token-level helpers of its grammar.

#include "zelk/macros/parser.h"

#include <array>
#include <utility>

#include "parser_grammar.h"

namespace zelk::macros {

Parser::Parser(const TokenStream& input, Span call_site) : input_(&input), call_site_(call_site) {}

// Runs the grammar on a cursor that starts at `pos_` and has no enclosing group, which is why an
// error at the end of the input lands on the call site.
Result<Expr> Parser::parse_expr() {
  grammar::Cursor c{input_, pos_, nullptr};
  grammar::Grammar g(call_site_);
  Result<Expr> result = g.expr(c, grammar::kNone);
  // Taken over on failure too, so after an error the parser stands where the grammar left the
  // cursor, not where the expression began.
  pos_ = c.pos;
  // Set anew by each call: a success clears what an earlier failure left, and the grammar's flag
  // counts only together with an error.
  too_deep_ = !result && g.too_deep();
  return result;
}

bool Parser::peek_op(std::string_view op) const { return grammar::at_op(grammar::Cursor{input_, pos_, nullptr}, op); }

// Advances one tree per character, as each punctuation character is a tree of its own: eating `=>`
// moves `pos_` by 2. On a mismatch nothing moves.
bool Parser::eat_op(std::string_view op) {
  if (!peek_op(op)) return false;
  pos_ += static_cast<std::uint32_t>(op.size());
  return true;
}

namespace grammar {

bool eat_op(Cursor& c, std::string_view op) {
  if (!at_op(c, op)) return false;
  c.pos += static_cast<std::uint32_t>(op.size());
  return true;
}

bool is_keyword(const Cursor& c, std::string_view word, std::uint32_t ahead) {
  const TokenTree* t = c.peek(ahead);
  return t != nullptr && t->is_keyword(word);
}

bool eat_keyword(Cursor& c, std::string_view word) {
  if (!is_keyword(c, word)) return false;
  ++c.pos;
  return true;
}

// A lifetime is two trees, a `'` joined to the identifier after it, so a caller that consumes one
// must step over both.
bool at_lifetime(const Cursor& c, std::uint32_t ahead) {
  const TokenTree* q = c.peek(ahead);
  const TokenTree* name = c.peek(ahead + 1);
  return q != nullptr && q->is_punct('\'') && q->spacing == Spacing::Joint && name != nullptr && name->is_ident();
}

// A raw identifier passes even when its text is reserved: `r#match` is a plain name, `match` is
// not.
bool at_plain_ident(const Cursor& c, std::uint32_t ahead) {
  const TokenTree* t = c.peek(ahead);
  return t != nullptr && t->is_ident() && (t->raw || !is_reserved(t->text));
}

bool at_path_sep(const Cursor& c, std::uint32_t ahead) { return at_op(c, "::", ahead); }

bool at_colon(const Cursor& c) { return is_punct(c, ':') && !at_op(c, "::"); }

bool at_single_eq(const Cursor& c) { return is_punct(c, '=') && !at_op(c, "==") && !at_op(c, "=>"); }

bool at_dot_dot(const Cursor& c) { return at_op(c, "..") && !at_op(c, "..=") && !at_op(c, "..."); }

bool can_begin_expr(const Cursor& c) {
  const TokenTree* t = c.peek();
  if (t == nullptr) return false;
  switch (t->kind) {
    case TokenTree::Kind::Literal:
    case TokenTree::Kind::Group: return true;
    case TokenTree::Kind::Ident: {
      if (t->raw || !is_reserved(t->text)) return true;
      // The reserved words that can start an expression; any other, such as `else` or `in`, yields
      // false.
      static constexpr std::array<std::string_view, 22> kStarters = {
          "async",  "break", "const", "continue", "false", "for",   "if",     "let",  "loop", "match", "move",
          "return", "true",  "try",   "unsafe",   "while", "yield", "static", "self", "Self", "super", "crate"};
      for (std::string_view k : kStarters) {
        if (k == t->text) return true;
      }
      return false;
    }
    case TokenTree::Kind::Punct:
      switch (t->text[0]) {
        case '!':
        case '-':
        case '*':
        case '|':
        case '&':
        case '<':
        case '#': return true;
        // A lone `.` cannot start an expression, but a range without a lower bound, `..5`, can.
        case '.': return at_op(c, "..");
        case ':': return at_path_sep(c);
        case '\'': return at_lifetime(c);
        default: return false;
      }
  }
  return false;
}

// Points at the next tree if there is one, else at the closing delimiter of the group that ran
// out, else at the call site. Only the last case gets the "unexpected end of input" prefix.
MacroError Grammar::fail(const Cursor& c, std::string_view message) const {
  if (const TokenTree* t = c.peek()) return MacroError::at(t->error_span(), std::string(message));
  if (c.group != nullptr) return MacroError::at(c.group->close, std::string(message));
  return MacroError::at(call_site_, "unexpected end of input, " + std::string(message));
}

// Returns the next tree without consuming it. At the end of a delimited group the message also
// names the closing character; an invisible group has none to name.
Result<const TokenTree*> Grammar::expect(const Cursor& c, std::string_view message) const {
  if (const TokenTree* t = c.peek()) return t;
  if (c.group == nullptr || c.group->delimiter == Delimiter::None) return fail(c, message);
  return fail(c, std::string(message) + ", found `" + closing_char(c.group->delimiter) + "`");
}

// Besides building the error it raises the flag that `Parser::parse_expr` reads once the grammar
// has failed, which tells this failure from an ordinary syntax error.
MacroError Nest::error(const Cursor& c) const {
  g_.too_deep_ = true;
  return g_.fail(c, "expressions, patterns and types nested deeper than " + std::to_string(kMaxNesting) + " levels");
}

// The child is moved in, since copying an `Expr` copies its whole tree and a long chain would pay
// for that at every level.
Expr wrap(ExprKind kind, Expr&& child, const Cursor& c, std::uint32_t begin) {
  Expr e = node(kind, c, begin);
  e.children.push_back(std::move(child));
  return e;
}

bool is_block_like(const Expr& e) {
  switch (e.kind) {
    case ExprKind::Block:
    case ExprKind::If:
    case ExprKind::Match:
    case ExprKind::Loop:
    case ExprKind::While:
    case ExprKind::ForLoop:
    case ExprKind::Unsafe:
    case ExprKind::Const:
    case ExprKind::TryBlock: return true;
    // A macro call counts only when it ends in braces: `m! { .. }` does, `m!(..)` does not.
    case ExprKind::Macro: return e.last_token().is_group(Delimiter::Brace);
    default: return false;
  }
}

}  // namespace grammar
}  // namespace zelk::macros
