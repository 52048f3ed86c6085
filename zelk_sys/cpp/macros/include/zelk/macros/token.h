#pragma once

// The token model: what the compiler hands a procedural macro, and what the
// macro hands back. Multi-character operators are sequences of joint
// punctuation, exactly as the compiler delivers them; the parser joins them.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk::macros {

// An opaque source location. The host gives the id its meaning: an index into
// the Rust side's span table for the real compiler, a source range for the
// stand-in host. The library only copies spans around.
struct Span {
  std::uint32_t id = 0;
  friend bool operator==(Span, Span) = default;
};

enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : std::uint8_t { Alone, Joint };

// The character that opens a group of `d`; an invisible group has none.
constexpr char opening_char(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return '(';
    case Delimiter::Brace: return '{';
    case Delimiter::Bracket: return '[';
    case Delimiter::None: break;
  }
  return '\0';
}

// The character that closes a group of `d`; an invisible group has none.
constexpr char closing_char(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return ')';
    case Delimiter::Brace: return '}';
    case Delimiter::Bracket: return ']';
    case Delimiter::None: break;
  }
  return '\0';
}

struct TokenTree;
using TokenStream = std::vector<TokenTree>;

// Id of an input token tree, given by the host so that a reply can re-use the
// user's own tree. Trees the library creates carry kNoOrigin.
using Origin = std::uint32_t;
inline constexpr Origin kNoOrigin = 0;

struct TokenTree {
  enum class Kind : std::uint8_t { Ident, Punct, Literal, Group };

  // Identifier: its text without any "r#"; punctuation: the one character;
  // literal: its source text exactly as written (suffix and sign included).
  std::string text;
  TokenStream stream;  // group contents
  Span span;           // the token's span; for a group, the whole span
  Span open;           // group: opening delimiter
  Span close;          // group: closing delimiter
  Origin origin = kNoOrigin;
  // The one-byte fields last, packed together: a large call holds hundreds
  // of thousands of trees.
  Kind kind = Kind::Punct;
  bool raw = false;                       // identifier written as r#name
  Spacing spacing = Spacing::Alone;       // punctuation
  Delimiter delimiter = Delimiter::None;  // group

  bool is_ident() const { return kind == Kind::Ident; }
  bool is_punct() const { return kind == Kind::Punct; }
  bool is_literal() const { return kind == Kind::Literal; }
  bool is_group() const { return kind == Kind::Group; }
  bool is_punct(char c) const { return kind == Kind::Punct && text.size() == 1 && text[0] == c; }
  // A plain (not raw) identifier with this text; keywords are tested this way.
  bool is_keyword(std::string_view word) const { return kind == Kind::Ident && !raw && text == word; }
  bool is_group(Delimiter d) const { return kind == Kind::Group && delimiter == d; }

  // The span an error "at this token" points to: a group's opening delimiter.
  Span error_span() const { return kind == Kind::Group ? open : span; }

  static TokenTree ident(std::string text, Span span, bool raw = false);
  static TokenTree punct(char c, Spacing spacing, Span span);
  static TokenTree literal(std::string text, Span span);
  static TokenTree group(Delimiter delimiter, TokenStream stream, Span span);
  static TokenTree group(Delimiter delimiter, TokenStream stream, Span span, Span open, Span close);
};

inline TokenTree TokenTree::ident(std::string text, Span span, bool raw) {
  TokenTree t;
  t.kind = Kind::Ident;
  t.text = std::move(text);
  t.raw = raw;
  t.span = span;
  return t;
}

inline TokenTree TokenTree::punct(char c, Spacing spacing, Span span) {
  TokenTree t;
  t.kind = Kind::Punct;
  t.text = std::string(1, c);
  t.spacing = spacing;
  t.span = span;
  return t;
}

inline TokenTree TokenTree::literal(std::string text, Span span) {
  TokenTree t;
  t.kind = Kind::Literal;
  t.text = std::move(text);
  t.span = span;
  return t;
}

inline TokenTree TokenTree::group(Delimiter delimiter, TokenStream stream, Span span, Span open, Span close) {
  TokenTree t;
  t.kind = Kind::Group;
  t.delimiter = delimiter;
  t.stream = std::move(stream);
  t.span = span;
  t.open = open;
  t.close = close;
  return t;
}

inline TokenTree TokenTree::group(Delimiter delimiter, TokenStream stream, Span span) {
  return group(delimiter, std::move(stream), span, span, span);
}

}  // namespace zelk::macros
