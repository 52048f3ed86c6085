#include "zelk/macros/value_source.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "zelk/macros/limits.h"
#include "zelk/macros/parser.h"
#include "zelk/macros/spelling.h"
#include "zelk/macros/utf8.h"

namespace zelk::macros {
namespace value_source {
namespace {

bool is_punct_char(char c) { return std::string_view("~!@#$%^&*-+=|:;,.<>/?").find(c) != std::string_view::npos; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Non-ASCII characters count as identifier characters (whitespace aside):
// the compiler refuses those that are not.
bool ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool ident_continue(char c) { return ident_start(c) || is_digit(c); }

// A doc comment's text in its `#[doc = "..."]`, escaped as the compiler
// escapes it in ASCII; beyond ASCII every character is escaped, where the
// compiler escapes only those that do not print.
bool escape_non_ascii(char32_t) { return true; }
constexpr spelling::EscapeRules kDocRules{&escape_non_ascii, true, false, true};

class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s), open_(1) {}

  std::optional<TokenStream> run() {
    while (i_ < s_.size()) {
      if (!step()) return std::nullopt;
    }
    if (!delimiters_.empty()) return std::nullopt;
    return std::move(open_.front());
  }

  // What the run met: groups nested deeper than the limit (where it
  // stopped), a doc comment, a line comment that runs to the end.
  bool too_deep() const { return too_deep_; }
  bool doc_comment() const { return doc_comment_; }
  bool ends_in_line_comment() const { return ends_in_line_comment_; }

 private:
  char at(std::size_t k) const { return k < s_.size() ? s_[k] : '\0'; }
  TokenStream& top() { return open_.back(); }

  // Rust's whitespace (Pattern_White_Space): its length at i_, or 0.
  std::size_t whitespace() const {
    switch (s_[i_]) {
      case ' ':
      case '\t':
      case '\n':
      case '\v':
      case '\f':
      case '\r': return 1;
      default: break;
    }
    if (static_cast<unsigned char>(s_[i_]) < 0x80) return 0;
    char32_t c = 0;
    const std::size_t len = utf8_at(s_, i_, c);
    return len != 0 && is_rust_whitespace(c) ? len : 0;
  }

  // Non-ASCII text must be UTF-8; this is the length of the character at k
  // (1 for ASCII), 0 when it is not.
  std::size_t char_length(std::size_t k) const {
    if (static_cast<unsigned char>(s_[k]) < 0x80) return 1;
    char32_t c = 0;
    return utf8_at(s_, k, c);
  }

  // Where the identifier characters from k end: at the first byte that is
  // not one, or at non-ASCII whitespace.
  std::size_t ident_end(std::size_t k) const {
    while (k < s_.size() && ident_continue(s_[k])) {
      if (static_cast<unsigned char>(s_[k]) < 0x80) {
        ++k;
        continue;
      }
      char32_t c = 0;
      const std::size_t len = utf8_at(s_, k, c);
      if (len == 0 || is_rust_whitespace(c)) break;
      k += len;
    }
    return k;
  }

  // Whether an identifier starts at k (non-ASCII whitespace does not).
  bool ident_start_at(std::size_t k) const { return ident_start(at(k)) && ident_end(k) > k; }

  bool step() {
    const char c = s_[i_];
    if (std::size_t len = whitespace(); len != 0) {
      i_ += len;
      return true;
    }
    if (c == '/' && at(i_ + 1) == '/') {
      // `///` (not `////`) and `//!` are doc comments, which are tokens.
      if ((at(i_ + 2) == '/' && at(i_ + 3) != '/') || at(i_ + 2) == '!') return doc(false);
      while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      if (i_ == s_.size()) ends_in_line_comment_ = true;
      return true;
    }
    if (c == '/' && at(i_ + 1) == '*') {
      // `/**` (not `/***` or `/**/`) and `/*!` are doc comments.
      if ((at(i_ + 2) == '*' && at(i_ + 3) != '*' && at(i_ + 3) != '/') || at(i_ + 2) == '!') return doc(true);
      return block_comment();
    }
    switch (c) {
      case '(': return open(Delimiter::Parenthesis);
      case '[': return open(Delimiter::Bracket);
      case '{': return open(Delimiter::Brace);
      case ')': return close(Delimiter::Parenthesis);
      case ']': return close(Delimiter::Bracket);
      case '}': return close(Delimiter::Brace);
      case '"': return quoted(i_, i_ + 1);
      case '\'': return lifetime_or_char();
      default: break;
    }
    if (is_digit(c)) return number();
    if (ident_start(c)) return word();
    if (is_punct_char(c)) {
      // Joint when punctuation follows at once; a comment is not that.
      const char next = at(i_ + 1);
      const bool comment = next == '/' && (at(i_ + 2) == '/' || at(i_ + 2) == '*');
      const bool joint = is_punct_char(next) && !comment;
      top().push_back(TokenTree::punct(c, joint ? Spacing::Joint : Spacing::Alone, Span{0}));
      ++i_;
      return true;
    }
    return false;  // a character that starts no token
  }

  bool block_comment() {
    std::size_t depth = 0;
    while (i_ + 1 < s_.size()) {
      if (s_[i_] == '/' && s_[i_ + 1] == '*') {
        ++depth;
        i_ += 2;
      } else if (s_[i_] == '*' && s_[i_ + 1] == '/') {
        i_ += 2;
        if (--depth == 0) return true;
      } else {
        ++i_;
      }
    }
    return false;
  }

  // A doc comment from i_: the `#[doc = "..."]` (`#![...]` for an inner
  // one) that the compiler hands over for it, its brackets one more level
  // of nesting. Its text takes CRLF for LF; a bare CR does not lex.
  bool doc(bool block) {
    const bool inner = at(i_ + 2) == '!';
    const std::size_t content_begin = i_ + 3;
    std::size_t content_end = 0;
    if (block) {
      if (!block_comment()) return false;
      content_end = i_ - 2;
    } else {
      while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      content_end = i_;
      if (content_end > content_begin && s_[content_end - 1] == '\r') --content_end;
    }
    std::string text;
    text.reserve(content_end - content_begin);
    for (std::size_t k = content_begin; k < content_end; ++k) {
      if (s_[k] != '\r') {
        text.push_back(s_[k]);
      } else if (k + 1 == content_end || s_[k + 1] != '\n') {
        return false;
      }
    }
    if (delimiters_.size() >= kMaxNesting) {
      too_deep_ = true;
      return false;
    }
    std::string literal;
    spelling::append_string(literal, text, kDocRules);
    TokenStream attribute;
    attribute.push_back(TokenTree::ident("doc", Span{0}));
    attribute.push_back(TokenTree::punct('=', Spacing::Alone, Span{0}));
    attribute.push_back(TokenTree::literal(std::move(literal), Span{0}));
    top().push_back(TokenTree::punct('#', Spacing::Alone, Span{0}));
    if (inner) top().push_back(TokenTree::punct('!', Spacing::Alone, Span{0}));
    top().push_back(TokenTree::group(Delimiter::Bracket, std::move(attribute), Span{0}));
    doc_comment_ = true;
    return true;
  }

  bool open(Delimiter d) {
    if (delimiters_.size() >= kMaxNesting) {
      too_deep_ = true;
      return false;
    }
    delimiters_.push_back(d);
    open_.emplace_back();
    ++i_;
    return true;
  }

  bool close(Delimiter d) {
    if (delimiters_.empty() || delimiters_.back() != d) return false;
    TokenStream inner = std::move(open_.back());
    open_.pop_back();
    delimiters_.pop_back();
    top().push_back(TokenTree::group(d, std::move(inner), Span{0}));
    ++i_;
    return true;
  }

  // The literal from `begin` to i_, with the suffix that follows it.
  bool literal(std::size_t begin) {
    if (ident_start(at(i_))) i_ = ident_end(i_);
    top().push_back(TokenTree::literal(std::string(s_.substr(begin, i_ - begin)), Span{0}));
    return true;
  }

  // A literal quoted by `"` whose body starts at `body`, escapes read.
  bool quoted(std::size_t begin, std::size_t body) {
    for (std::size_t k = body; k < s_.size(); ++k) {
      if (s_[k] == '\\') {
        ++k;
      } else if (s_[k] == '"') {
        i_ = k + 1;
        return literal(begin);
      }
    }
    return false;
  }

  // A raw literal whose `#`s or quote start at `hashes`.
  bool raw_quoted(std::size_t begin, std::size_t hashes) {
    std::size_t k = hashes;
    while (at(k) == '#') ++k;
    const std::size_t count = k - hashes;
    if (at(k) != '"') return false;
    for (++k; k < s_.size(); ++k) {
      if (s_[k] != '"') continue;
      std::size_t end = k + 1;
      while (end < s_.size() && end - k - 1 < count && s_[end] == '#') ++end;
      if (end - k - 1 == count) {
        i_ = end;
        return literal(begin);
      }
    }
    return false;
  }

  // A character (or byte) literal whose quote is at `quote`: one character
  // and the closing quote, or else up to the next quote that no backslash
  // escapes, within the line and before any `/`.
  bool single_quoted(std::size_t begin, std::size_t quote) {
    const std::size_t first = quote + 1;
    if (first < s_.size() && s_[first] != '\\') {
      const std::size_t len = char_length(first);
      if (len != 0 && at(first + len) == '\'') {
        i_ = first + len + 1;
        return literal(begin);
      }
    }
    for (std::size_t k = first; k < s_.size();) {
      const char c = s_[k];
      if (c == '\'') {
        i_ = k + 1;
        return literal(begin);
      }
      if (c == '/' || (c == '\n' && at(k + 1) != '\'')) return false;
      k += c == '\\' ? 2 : 1;
    }
    return false;
  }

  bool lifetime_or_char() {
    const std::size_t begin = i_;
    // `'x'` is surely a character; so is anything not starting like a name.
    const char first = at(i_ + 1);
    const bool name_like = (ident_start(first) && ident_end(i_ + 1) > i_ + 1) || is_digit(first);
    if (at(i_ + 2) == '\'' || !name_like) { return single_quoted(begin, begin); }
    std::size_t k = i_ + 1;
    bool raw = false;
    if (s_[k] == 'r' && at(k + 1) == '#' && ident_start(at(k + 2))) {
      raw = true;
      k += 2;
    }
    const std::size_t name = k;
    k = ident_end(k);
    if (!raw && at(k) == '\'') {
      // Several characters in quotes: lexically a literal.
      i_ = k + 1;
      return literal(begin);
    }
    top().push_back(TokenTree::punct('\'', Spacing::Joint, Span{0}));
    top().push_back(TokenTree::ident(std::string(s_.substr(name, k - name)), Span{0}, raw));
    i_ = k;
    return true;
  }

  // A number as the compiler's lexer reads it: a base prefix and its
  // digits (hexadecimal ones running into `e`), else decimal digits, a
  // fraction and an exponent, then any suffix. An exponent is `e` or `E`,
  // a sign or none, then digits and underscores in any order (`1e-_5` is
  // one literal). Where the compiler finds no digits (`0x`, `1e`, `1e-f32`)
  // or a float in another base (`0x1.5`, `0b1e5`), the text does not lex.
  bool number() {
    const std::size_t begin = i_;
    // Digits and underscores from i_; whether any was a digit.
    auto digits = [&](bool hex) {
      bool any = false;
      for (;; ++i_) {
        const char d = at(i_);
        if (is_digit(d) || (hex && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F')))) {
          any = true;
        } else if (d != '_') {
          return any;
        }
      }
    };
    // After `e` or `E`: whether the exponent has a digit.
    auto exponent = [&] {
      if (at(i_) == '+' || at(i_) == '-') ++i_;
      return digits(false);
    };
    const char base = at(i_ + 1);
    const bool prefixed = s_[i_] == '0' && (base == 'x' || base == 'o' || base == 'b');
    bool has_digits = true;
    bool is_float = false;
    if (prefixed) {
      i_ += 2;
      // Binary and octal digits are read as decimal ones, as the compiler
      // does before it refuses those out of range.
      has_digits = digits(base == 'x');
    } else {
      digits(false);
    }
    if (has_digits) {
      // `1.5` and `1.` are one literal; `1..2`, `1.max(2)`, `1.e3` and
      // `x.0.1` are not.
      if (at(i_) == '.' && at(i_ + 1) != '.' && !ident_start_at(i_ + 1)) {
        is_float = true;
        ++i_;
        if (is_digit(at(i_))) {
          digits(false);
          if (at(i_) == 'e' || at(i_) == 'E') {
            ++i_;
            has_digits = exponent();
          }
        }
      } else if (at(i_) == 'e' || at(i_) == 'E') {
        is_float = true;
        ++i_;
        has_digits = exponent();
      }
    }
    if (!has_digits || (is_float && prefixed)) return false;
    return literal(begin);  // with the suffix
  }

  bool word() {
    const std::size_t begin = i_;
    i_ = ident_end(i_);
    if (i_ == begin) return false;  // not UTF-8
    const std::string_view text = s_.substr(begin, i_ - begin);
    const char next = at(i_);
    if (text == "r" && next == '#' && ident_start(at(i_ + 1))) {
      const std::size_t name = ++i_;
      i_ = ident_end(i_);
      top().push_back(TokenTree::ident(std::string(s_.substr(name, i_ - name)), Span{0}, true));
      return true;
    }
    if ((text == "r" || text == "br" || text == "cr") && (next == '"' || next == '#')) return raw_quoted(begin, i_);
    if ((text == "b" || text == "c") && next == '"') return quoted(begin, i_ + 1);
    if (text == "b" && next == '\'') return single_quoted(begin, i_);
    top().push_back(TokenTree::ident(std::string(text), Span{0}));
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::vector<TokenStream> open_;  // innermost last; the first is the output
  std::vector<Delimiter> delimiters_;
  bool too_deep_ = false;
  bool doc_comment_ = false;
  bool ends_in_line_comment_ = false;
};

}  // namespace
}  // namespace value_source

std::optional<TokenStream> lex_value(std::string_view source) { return value_source::Lexer(source).run(); }

ValueCheck check_value(std::string_view source) {
  value_source::Lexer lexer(source);
  std::optional<TokenStream> tokens = lexer.run();
  if (lexer.too_deep()) return ValueCheck::TooDeep;
  if (!tokens) return ValueCheck::NotOneExpression;
  if (lexer.doc_comment()) return ValueCheck::DocComment;
  // One literal, the most common value, is one expression as it stands.
  if (tokens->size() == 1 && (*tokens)[0].is_literal()) return ValueCheck::OneExpression;
  Parser parser(*tokens, Span{0});
  Result<Expr> expr = parser.parse_expr();
  if (expr && parser.at_end()) return ValueCheck::OneExpression;
  return parser.too_deep() ? ValueCheck::TooDeep : ValueCheck::NotOneExpression;
}

bool is_one_expression(std::string_view source) { return check_value(source) == ValueCheck::OneExpression; }

bool ends_in_line_comment(std::string_view source) {
  // Only a last line that holds `//` can (most values hold no `/` at
  // all); the lexer decides whether that is a comment or stands in a
  // literal or a block comment.
  if (source.find('/') == std::string_view::npos) return false;
  const std::size_t line = source.rfind('\n');
  if (source.find("//", line == std::string_view::npos ? 0 : line + 1) == std::string_view::npos) return false;
  value_source::Lexer lexer(source);
  (void)lexer.run();
  return lexer.ends_in_line_comment();
}

}  // namespace zelk::macros
