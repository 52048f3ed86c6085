#include "zelk/host/lexer.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "doc_comment.h"
#include "literal_check.h"
#include "unicode.h"

namespace zelk::host {
namespace {

using macros::closing_char;
using macros::Delimiter;
using macros::Origin;
using macros::Spacing;
using macros::Span;
using macros::TokenStream;
using macros::TokenTree;

constexpr int kEof = -1;

// Characters that start a punctuation token; a punct directly followed by
// one is joint (a `/` that opens a comment does not count).
bool is_punct_char(int c) {
  switch (c) {
    case '=':
    case '<':
    case '>':
    case '!':
    case '~':
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '^':
    case '&':
    case '|':
    case '@':
    case '.':
    case ',':
    case ';':
    case ':':
    case '#':
    case '$':
    case '?': return true;
    default: return false;
  }
}

// Words that a raw identifier or raw lifetime cannot spell.
bool can_be_raw(std::string_view word) {
  return !(word == "_" || word == "crate" || word == "self" || word == "Self" || word == "super");
}

// Carries a lexical error out of the scanning functions; caught in lex().
struct Failure {
  LexError error;
};

// Streams are built in place. The top level is reserved for dense input up
// front, which costs only address space for sparse input. A group's stream
// grows as usual while it is small; once it holds kCountAhead trees, the rest
// of the group is scanned ahead once, only counting, which gives the exact
// size of its stream and of every group opened in that rest. So the body of
// a large call is never moved by reallocation (that would move every tree
// several times and touch about twice the memory), and the groups in it hold
// no more memory than their trees need. No byte is counted ahead twice: a
// counted stretch lies inside one group and covers every group opened in
// it, and a later count starts after it. Counting runs the same scanner, so
// it sees the same tokens; on any error it gives up, and the building scan
// reports the error where it finds it.
class Lexer {
 public:
  Lexer(std::string_view text, ByteRange range, SpanTable& spans)
      : text_(text), pos_(range.begin), end_(range.end), spans_(spans) {}

  TokenStream run() {
    validate_utf8();
    // Dense input has a token every two to five bytes.
    spans_.reserve(spans_.size() + (end_ - pos_) / 3 + 1);
    top_.reserve((end_ - pos_) / 3 + 1);
    scan();
    return std::move(top_);
  }

 private:
  static constexpr std::size_t kCountAhead = 4096;

  struct OpenGroup {
    Delimiter delimiter;
    std::uint32_t open_begin;
    Span open;
    Origin origin;
    TokenStream stream;
    // Counting: the group's index in group_sizes_. Building: whether its
    // size is known, so that it is reserved already.
    std::uint32_t index = 0;
    bool counted = false;
  };

  void scan() {
    while (true) {
      skip_trivia();
      if (pos_ >= end_) break;
      if (!counting_ && !stack_.empty()) count_ahead(stack_.back());
      token();
      // Counting ends with the group it counts.
      if (counting_ && stack_.empty()) return;
    }
    if (!stack_.empty()) {
      const OpenGroup& g = stack_.back();
      fail("this file contains an unclosed delimiter", g.open_begin, g.open_begin + 1);
    }
  }

  // Reserves a large group's stream at its final size, and remembers the
  // sizes of the groups opened in the rest of it.
  void count_ahead(OpenGroup& g) {
    if (g.counted || g.stream.size() < kCountAhead) return;
    g.counted = true;
    Lexer ahead(text_, ByteRange{pos_, end_}, spans_);
    ahead.counting_ = true;
    ahead.stack_.push_back(OpenGroup{g.delimiter, g.open_begin, Span{}, macros::kNoOrigin, {}});
    ahead.group_sizes_.push_back(0);
    try {
      ahead.scan();
    } catch (const Failure&) { return; }
    g.stream.reserve(g.stream.size() + ahead.group_sizes_[0]);
    // Index k > 0 is the k-th group opened from here on.
    known_sizes_ = std::move(ahead.group_sizes_);
    known_first_ = groups_opened_ - 1;
  }

  // The compiler reads only UTF-8 sources; checking once up front lets the
  // scanner trust every multi-byte sequence.
  void validate_utf8() {
    has_cr_ = text_.substr(pos_, end_ - pos_).find('\r') != std::string_view::npos;
    for (std::uint32_t p = pos_; p < end_;) {
      // ASCII, most of any source, eight bytes at a time.
      if (p + 8 <= end_) {
        std::uint64_t word;
        std::memcpy(&word, text_.data() + p, 8);
        if ((word & 0x8080808080808080ULL) == 0) {
          p += 8;
          continue;
        }
      }
      if (static_cast<unsigned char>(text_[p]) < 0x80) {
        ++p;
        continue;
      }
      auto d = unicode::decode(text_.substr(p, end_ - p));
      if (d.c == unicode::kInvalid) {
        throw Failure{LexError{"stream did not contain valid UTF-8", ByteRange{p, p + 1}}};
      }
      p += d.length;
    }
  }

  // ----- characters

  int at(std::uint32_t offset) const {
    std::uint32_t p = pos_ + offset;
    return p < end_ ? static_cast<unsigned char>(text_[p]) : kEof;
  }
  // The scalar value at byte position p (ASCII fast path).
  unicode::Decoded char_at(std::uint32_t p) const {
    if (p >= end_) return {unicode::kInvalid, 0};
    unsigned char b = static_cast<unsigned char>(text_[p]);
    if (b < 0x80) return {b, 1};
    return unicode::decode(text_.substr(p, end_ - p));
  }
  bool id_start_at(std::uint32_t p) const {
    auto d = char_at(p);
    return d.length != 0 && unicode::is_id_start(d.c);
  }
  void eat_id_continue() {
    while (pos_ < end_) {
      pos_ = skip_while(pos_, [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
      });
      // Past the ASCII identifier characters: anything else but non-ASCII
      // ends the identifier.
      if (pos_ >= end_ || static_cast<unsigned char>(text_[pos_]) < 0x80) break;
      auto d = char_at(pos_);
      if (!unicode::is_id_continue(d.c)) break;
      pos_ += d.length;
    }
  }

  static std::string depth_message() {
    return "delimiters nested deeper than " + std::to_string(macros::kMaxNesting) + " levels";
  }

  [[noreturn]] void fail(std::string message, std::uint32_t begin, std::uint32_t end) {
    throw Failure{LexError{std::move(message), ByteRange{begin, end}}};
  }

  // ----- output

  TokenStream& out() { return stack_.empty() ? top_ : stack_.back().stream; }

  Span span(std::uint32_t begin, std::uint32_t end) {
    if (counting_) return Span{};
    return spans_.add(ByteRange{begin, end});
  }

  // Counting: one more tree in the stream being read (the group counted,
  // once closed, is in none).
  void count_tree() {
    if (!stack_.empty()) ++group_sizes_[stack_.back().index];
  }

  // Trees are built in place: a lexed input can hold millions of them.
  static TokenTree& emplace(TokenStream& stream, TokenTree::Kind kind, Span s, Origin origin) {
    TokenTree& t = stream.emplace_back();
    t.kind = kind;
    t.span = s;
    t.origin = origin;
    return t;
  }
  TokenTree& emplace(TokenTree::Kind kind, Span s) { return emplace(out(), kind, s, next_origin_++); }

  void push_punct(char c, Spacing spacing, Span s) {
    if (counting_) return count_tree();
    TokenTree& t = emplace(TokenTree::Kind::Punct, s);
    t.text.push_back(c);
    t.spacing = spacing;
  }
  void push_ident(std::string_view text, Span s, bool raw) {
    if (counting_) return count_tree();
    TokenTree& t = emplace(TokenTree::Kind::Ident, s);
    t.text.assign(text);
    t.raw = raw;
  }
  // A literal: the source text from `begin` to the current position.
  void push_literal(std::uint32_t begin) {
    Span s = span(begin, pos_);
    if (counting_) return count_tree();
    source_text(begin, pos_, emplace(TokenTree::Kind::Literal, s).text);
  }

  // Text of a literal: the source as written, but with CRLF read as LF, as
  // the compiler normalises line ends when it loads a file.
  void source_text(std::uint32_t begin, std::uint32_t end, std::string& r) const {
    std::string_view s = text_.substr(begin, end - begin);
    if (!has_cr_ || s.find('\r') == std::string_view::npos) {
      r.assign(s);
      return;
    }
    r.clear();
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
      r.push_back(s[i]);
    }
  }

  // The first position from `p` on whose byte fails `keep`, or end_: the
  // bulk of trivia and of string bodies, scanned in a tight loop.
  template <class Keep>
  std::uint32_t skip_while(std::uint32_t p, Keep keep) const {
    const char* data = text_.data();
    const std::uint32_t end = end_;
    while (p < end && keep(data[p])) ++p;
    return p;
  }

  // ----- trivia: whitespace and comments (doc comments are tokens)

  void skip_trivia() {
    while (pos_ < end_) {
      pos_ = skip_while(pos_, [](char ch) { return ch == ' ' || ch == '\n'; });
      if (pos_ >= end_) return;
      int c = at(0);
      if (c == '/' && at(1) == '/') {
        // `///` (not `////`) and `//!` are doc comments.
        if ((at(2) == '/' && at(3) != '/') || at(2) == '!') return;
        while (pos_ < end_ && at(0) != '\n') ++pos_;
      } else if (c == '/' && at(1) == '*') {
        // `/**` (not `/***` or `/**/`) and `/*!` are doc comments.
        if ((at(2) == '*' && at(3) != '*' && at(3) != '/') || at(2) == '!') return;
        block_comment_end(pos_, "unterminated block comment");
      } else if (c < 0x80) {
        if (!unicode::is_whitespace(static_cast<char32_t>(c))) return;
        ++pos_;
      } else {
        auto d = char_at(pos_);
        if (!unicode::is_whitespace(d.c)) return;
        pos_ += d.length;
      }
    }
  }

  // Moves past the block comment starting at `begin` (nested comments count).
  void block_comment_end(std::uint32_t begin, const char* unterminated) {
    pos_ = begin + 2;
    std::size_t depth = 1;
    while (pos_ < end_) {
      int c = at(0);
      if (c == '/' && at(1) == '*') {
        pos_ += 2;
        ++depth;
      } else if (c == '*' && at(1) == '/') {
        pos_ += 2;
        if (--depth == 0) return;
      } else {
        ++pos_;
      }
    }
    fail(unterminated, begin, end_);
  }

  void doc_comment() {
    std::uint32_t begin = pos_;
    bool inner = at(2) == '!';
    std::uint32_t content_begin = begin + 3, content_end;
    bool block = at(1) == '*';
    if (block) {
      block_comment_end(begin, "unterminated block doc-comment");
      content_end = pos_ - 2;
    } else {
      while (pos_ < end_ && at(0) != '\n') ++pos_;
      content_end = pos_;
      if (content_end > content_begin && text_[content_end - 1] == '\r') --content_end;
    }
    std::string_view content = text_.substr(content_begin, content_end - content_begin);
    std::string literal;
    if (!doc_literal(content, literal)) {
      // At the first bare CR, as the compiler points.
      std::uint32_t cr = content_begin;
      while (cr < content_end && !(text_[cr] == '\r' && (cr + 1 >= content_end || text_[cr + 1] != '\n'))) ++cr;
      if (cr == content_end) cr = begin;
      fail(block ? "bare CR not allowed in block doc-comment" : "bare CR not allowed in doc-comment", cr, cr + 1);
    }
    // #[doc = "..."] or #![doc = "..."], every token at the comment's span;
    // its brackets are one more level of nesting.
    if (stack_.size() >= kMaxGroupDepth) fail(depth_message(), begin, pos_);
    Span s = span(begin, pos_);
    push_punct('#', Spacing::Alone, s);
    if (inner) push_punct('!', Spacing::Alone, s);
    if (counting_) return count_tree();
    TokenTree& group = emplace(TokenTree::Kind::Group, s);
    group.delimiter = Delimiter::Bracket;
    group.open = group.close = s;
    group.stream.reserve(3);
    emplace(group.stream, TokenTree::Kind::Ident, s, next_origin_++).text = std::string("doc");
    emplace(group.stream, TokenTree::Kind::Punct, s, next_origin_++).text.assign(1, '=');
    emplace(group.stream, TokenTree::Kind::Literal, s, next_origin_++).text = std::move(literal);
  }

  // ----- tokens

  void token() {
    std::uint32_t begin = pos_;
    int c = at(0);
    switch (c) {
      case '(': open(Delimiter::Parenthesis); return;
      case '[': open(Delimiter::Bracket); return;
      case '{': open(Delimiter::Brace); return;
      case ')':
      case ']':
      case '}': close(static_cast<char>(c)); return;
      case '"':
        ++pos_;
        double_quoted(begin, QuotedKind::Str, "unterminated double quote string");
        return;
      case '\'': lifetime_or_char(); return;
      case '/':
        if (at(1) == '/' || at(1) == '*') {
          doc_comment();
          return;
        }
        break;
      case 'r':
        if (at(1) == '#' && id_start_at(pos_ + 2)) {
          raw_ident();
          return;
        }
        if (at(1) == '#' || at(1) == '"') {
          pos_ += 1;
          raw_string(begin);
          return;
        }
        ident_or_prefix();
        return;
      case 'b':
      case 'c': {
        bool byte = c == 'b';
        if (byte && at(1) == '\'') {
          pos_ += 2;
          single_quoted(begin, QuotedKind::Byte, "unterminated byte constant");
          return;
        }
        if (at(1) == '"') {
          pos_ += 2;
          double_quoted(begin, byte ? QuotedKind::ByteStr : QuotedKind::CStr,
                        byte ? "unterminated double quote byte string" : "unterminated C string");
          return;
        }
        if (at(1) == 'r' && (at(2) == '"' || at(2) == '#')) {
          pos_ += 2;
          raw_string(begin);
          return;
        }
        ident_or_prefix();
        return;
      }
      default: break;
    }
    if (c >= '0' && c <= '9') {
      number();
      return;
    }
    if (is_punct_char(c)) {
      ++pos_;
      int n = at(0);
      bool joint = is_punct_char(n) && !(n == '/' && (at(1) == '/' || at(1) == '*'));
      push_punct(static_cast<char>(c), joint ? Spacing::Joint : Spacing::Alone, span(begin, pos_));
      return;
    }
    auto d = char_at(pos_);
    if (unicode::is_id_start(d.c)) {
      ident_or_prefix();
      return;
    }
    fail("unknown start of token: " + describe_char(d.c), begin, begin + d.length);
  }

  void open(Delimiter delimiter) {
    std::uint32_t begin = pos_++;
    if (stack_.size() >= kMaxGroupDepth) { fail(depth_message(), begin, pos_); }
    stack_.push_back(OpenGroup{delimiter, begin, span(begin, pos_), next_origin_++, {}});
    const std::size_t number = groups_opened_++;
    OpenGroup& g = stack_.back();
    if (counting_) {
      g.index = static_cast<std::uint32_t>(group_sizes_.size());
      group_sizes_.push_back(0);
    } else if (number > known_first_ && number - known_first_ < known_sizes_.size()) {
      g.stream.reserve(known_sizes_[number - known_first_]);
      g.counted = true;
    }
  }

  void close(char c) {
    std::uint32_t begin = pos_++;
    if (stack_.empty()) fail(std::string("unexpected closing delimiter: `") + c + "`", begin, pos_);
    if (closing_char(stack_.back().delimiter) != c) {
      fail(std::string("mismatched closing delimiter: `") + c + "`", begin, pos_);
    }
    OpenGroup g = std::move(stack_.back());
    stack_.pop_back();
    Span close_span = span(begin, pos_);
    Span whole = span(g.open_begin, pos_);
    if (counting_) return count_tree();
    TokenTree& tree = emplace(out(), TokenTree::Kind::Group, whole, g.origin);
    tree.delimiter = g.delimiter;
    tree.stream = std::move(g.stream);
    tree.open = g.open;
    tree.close = close_span;
  }

  void literal_from(std::uint32_t begin) {
    eat_suffix();
    push_literal(begin);
  }

  // A quoted literal from `begin` whose contents end at the closing quote
  // at `body_end`, with the suffix after it: what the compiler's lexer
  // refuses in the contents is an error here too.
  void quoted_from(std::uint32_t begin, std::uint32_t body_begin, std::uint32_t body_end, QuotedKind kind) {
    if (!counting_) {
      if (auto f = check_quoted(text_, begin, body_begin, body_end, kind))
        fail(std::move(f->message), f->begin, f->end);
    }
    literal_from(begin);
  }

  void eat_suffix() {
    if (pos_ < end_ && id_start_at(pos_)) {
      std::uint32_t begin = pos_;
      pos_ += char_at(pos_).length;
      eat_id_continue();
      if (pos_ == begin + 1 && text_[begin] == '_') fail("underscore literal suffix is not allowed", begin, pos_);
    }
  }

  // After the opening `"` of a string of any kind but raw.
  void double_quoted(std::uint32_t begin, QuotedKind kind, const char* unterminated) {
    const std::uint32_t body_begin = pos_;
    // Plain string contents without a backslash or a CR hold nothing the
    // compiler refuses; other kinds limit their characters too.
    bool check = kind != QuotedKind::Str || has_cr_;
    while (pos_ < end_) {
      // Only a quote or a backslash matters.
      pos_ = skip_while(pos_, [](char ch) { return ch != '"' && ch != '\\'; });
      if (pos_ >= end_) break;
      int c = at(0);
      ++pos_;
      if (c == '"') {
        if (check) quoted_from(begin, body_begin, pos_ - 1, kind);
        else literal_from(begin);
        return;
      }
      check = true;
      if (at(0) == '\\' || at(0) == '"') ++pos_;
    }
    fail(unterminated, begin, end_);
  }

  // After the opening `'` of a character or byte literal.
  void single_quoted(std::uint32_t begin, QuotedKind kind, const char* unterminated) {
    const std::uint32_t body_begin = pos_;
    // One character and the closing quote.
    auto d = char_at(pos_);
    if (at(0) != '\\' && d.length != 0 && pos_ + d.length < end_ && at(d.length) == '\'') {
      pos_ += d.length + 1;
      quoted_from(begin, body_begin, pos_ - 1, kind);
      return;
    }
    while (true) {
      int c = at(0);
      if (c == '\'') {
        ++pos_;
        quoted_from(begin, body_begin, pos_ - 1, kind);
        return;
      }
      // A `/` probably begins a comment and a newline not followed by `'`
      // ends the line: the error stops before either.
      if (c == '/' || c == kEof || (c == '\n' && at(1) != '\'')) break;
      if (c == '\\') pos_ = std::min(pos_ + 2, end_);
      else ++pos_;
    }
    fail(unterminated, begin, pos_);
  }

  // At the first `#` or `"` after the prefix r, br or cr.
  void raw_string(std::uint32_t begin) {
    std::uint32_t hashes = 0;
    while (at(0) == '#') {
      ++hashes;
      ++pos_;
    }
    if (at(0) != '"') {
      auto d = char_at(pos_);
      std::string bad = d.length == 0 ? "end of input" : std::string(text_.substr(pos_, d.length));
      fail("found invalid character; only `#` is allowed in raw string delimitation: " + bad, begin, pos_ + d.length);
    }
    ++pos_;
    const std::uint32_t body_begin = pos_;
    while (true) {
      std::size_t q = text_.substr(0, end_).find('"', pos_);
      if (q == std::string_view::npos) fail("unterminated raw string", begin, end_);
      pos_ = static_cast<std::uint32_t>(q) + 1;
      std::uint32_t n = 0;
      while (n < hashes && at(0) == '#') {
        ++n;
        ++pos_;
      }
      if (n == hashes) break;
    }
    if (hashes > 255) {
      fail("too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found " +
               std::to_string(hashes),
           begin, pos_);
    }
    const QuotedKind kind = text_[begin] == 'b'   ? QuotedKind::RawByteStr
                            : text_[begin] == 'c' ? QuotedKind::RawCStr
                                                  : QuotedKind::RawStr;
    // Raw contents hold no escapes: only a bare CR, and a byte string's
    // non-ASCII or a C string's NUL, can be wrong.
    if (kind == QuotedKind::RawStr && !has_cr_) literal_from(begin);
    else quoted_from(begin, body_begin, pos_ - 1 - hashes, kind);
  }

  void raw_ident() {
    std::uint32_t begin = pos_;
    pos_ += 2;
    std::uint32_t word = pos_;
    pos_ += char_at(pos_).length;
    eat_id_continue();
    std::string text(text_.substr(word, pos_ - word));
    if (!can_be_raw(text)) fail("`" + text + "` cannot be a raw identifier", begin, pos_);
    push_ident(text, span(begin, pos_), true);
  }

  // An identifier; one directly followed by `#`, `"` or `'` is a prefix
  // the 2021 edition reserves.
  void ident_or_prefix() {
    std::uint32_t begin = pos_;
    pos_ += char_at(pos_).length;
    eat_id_continue();
    int n = at(0);
    if (n == '#' || n == '"' || n == '\'') {
      fail("prefix `" + std::string(text_.substr(begin, pos_ - begin)) + "` is unknown", begin, pos_);
    }
    push_ident(text_.substr(begin, pos_ - begin), span(begin, pos_), false);
  }

  void lifetime_or_char() {
    std::uint32_t begin = pos_;
    ++pos_;
    // `'x'` is surely a character; so is anything not starting like a name.
    bool can_be_lifetime = at(1) != '\'' && (id_start_at(pos_) || (at(0) >= '0' && at(0) <= '9'));
    if (!can_be_lifetime) {
      single_quoted(begin, QuotedKind::Char, "unterminated character literal");
      return;
    }
    if (at(0) == 'r' && at(1) == '#' && id_start_at(pos_ + 2)) {
      pos_ += 2;
      std::uint32_t word = pos_;
      pos_ += char_at(pos_).length;
      eat_id_continue();
      std::string text(text_.substr(word, pos_ - word));
      if (!can_be_raw(text)) fail("`'r#" + text + "` cannot be a raw lifetime", begin, pos_);
      lifetime(begin, std::move(text), true);
      return;
    }
    bool starts_with_number = at(0) >= '0' && at(0) <= '9';
    std::uint32_t word = pos_;
    pos_ += char_at(pos_).length;
    eat_id_continue();
    if (at(0) == '\'') {
      // A character literal of several characters, which the compiler
      // refuses.
      ++pos_;
      quoted_from(begin, begin + 1, pos_ - 1, QuotedKind::Char);
      return;
    }
    if (at(0) == '#' && !starts_with_number) {
      fail("prefix `" + std::string(text_.substr(begin, pos_ - begin)) + "` is unknown", begin, pos_);
    }
    if (starts_with_number) fail("lifetimes cannot start with a number", begin, pos_);
    lifetime(begin, std::string(text_.substr(word, pos_ - word)), false);
  }

  // A lifetime or label as the compiler hands it over: a joint `'` and an
  // identifier, both at the span of the whole lifetime.
  void lifetime(std::uint32_t begin, std::string_view name, bool raw) {
    Span s = span(begin, pos_);
    push_punct('\'', Spacing::Joint, s);
    push_ident(name, s, raw);
  }

  // Digits and underscores; tells whether a digit was among them.
  bool eat_digits(bool hex) {
    const std::uint32_t from = pos_;
    pos_ = hex ? skip_while(pos_,
                            [](char c) {
                              return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
                                     c == '_';
                            })
               : skip_while(pos_, [](char c) { return (c >= '0' && c <= '9') || c == '_'; });
    for (std::uint32_t p = from; p < pos_; ++p) {
      if (text_[p] != '_') return true;
    }
    return false;
  }

  // Optional sign and digits after `e`; false when there is no digit.
  bool eat_exponent() {
    if (at(0) == '-' || at(0) == '+') ++pos_;
    return eat_digits(false);
  }

  void number() {
    std::uint32_t begin = pos_;
    int first = at(0);
    ++pos_;
    int base = 10;
    bool empty_int = false;
    if (first == '0') {
      int c = at(0);
      if (c == 'b' || c == 'o' || c == 'x') {
        base = c == 'b' ? 2 : c == 'o' ? 8 : 16;
        ++pos_;
        empty_int = !eat_digits(base == 16);
      } else if ((c >= '0' && c <= '9') || c == '_') {
        eat_digits(false);
      }
    } else {
      eat_digits(false);
    }
    bool is_float = false, empty_exponent = false;
    if (!empty_int) {
      int c = at(0);
      // `1.` is a float but `1..2`, `1.max()` and `1.e3` start with an integer.
      if (c == '.' && at(1) != '.' && !id_start_at(pos_ + 1)) {
        is_float = true;
        ++pos_;
        if (at(0) >= '0' && at(0) <= '9') {
          eat_digits(false);
          if (at(0) == 'e' || at(0) == 'E') {
            ++pos_;
            empty_exponent = !eat_exponent();
          }
        }
      } else if (c == 'e' || c == 'E') {
        // In hexadecimal, `e` was a digit and never gets here.
        is_float = true;
        ++pos_;
        empty_exponent = !eat_exponent();
      }
    }
    std::uint32_t digits_end = pos_;
    eat_suffix();
    if (empty_int) fail("no valid digits found for number", begin, digits_end);
    if (is_float) {
      if (empty_exponent) fail("expected at least one digit in exponent", begin, pos_);
      if (base != 10) {
        fail(std::string(base == 2   ? "binary"
                         : base == 8 ? "octal"
                                     : "hexadecimal") +
                 " float literal is not supported",
             begin, digits_end);
      }
    } else if (base == 2 || base == 8) {
      for (std::uint32_t p = begin + 2; p < digits_end; ++p) {
        char d = text_[p];
        if (d != '_' && d - '0' >= base) {
          fail("invalid digit for a base " + std::to_string(base) + " literal", p, p + 1);
        }
      }
    }
    push_literal(begin);
  }

  std::string_view text_;
  std::uint32_t pos_;
  std::uint32_t end_;
  SpanTable& spans_;
  Origin next_origin_ = 1;
  TokenStream top_;
  std::vector<OpenGroup> stack_;

  bool has_cr_ = false;  // a literal's text needs its CRLFs turned into LFs
  std::size_t groups_opened_ = 0;
  // Sizes counted ahead: entry k is that of group number known_first_ + k.
  std::vector<std::uint32_t> known_sizes_;
  std::size_t known_first_ = 0;

  // Counting ahead: the trees of each group, in the order the groups open
  // (entry 0: the group counted).
  bool counting_ = false;
  std::vector<std::uint32_t> group_sizes_;
};

// A first line that starts with `#!` is a shebang, unless what follows the
// `#!` (past whitespace and comments) is a `[`: that begins an inner
// attribute.
std::uint32_t shebang_length(std::string_view text) {
  if (!text.starts_with("#!")) return 0;
  std::size_t p = 2;
  while (p < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[p]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++p;
    } else if (text.substr(p).starts_with("//")) {
      p = std::min(text.find('\n', p), text.size());
    } else if (text.substr(p).starts_with("/*")) {
      std::size_t depth = 0;
      do {
        if (text.substr(p).starts_with("/*")) ++depth, p += 2;
        else if (text.substr(p).starts_with("*/")) --depth, p += 2;
        else ++p;
      } while (depth > 0 && p < text.size());
    } else {
      break;
    }
  }
  if (p < text.size() && text[p] == '[') return 0;
  return static_cast<std::uint32_t>(std::min(text.find('\n'), text.size()));
}

}  // namespace

LexResult lex(const SourceFile& source, ByteRange range, SpanTable& spans) {
  range.end = std::min(range.end, source.size());
  range.begin = std::min(range.begin, range.end);
  // The compiler skips a byte order mark at the start of a file, and then a
  // shebang line.
  if (range.begin == 0) {
    const std::string_view text = source.text().substr(0, range.end);
    if (text.starts_with("\xEF\xBB\xBF")) range.begin = 3;
    range.begin += shebang_length(text.substr(range.begin));
  }
  Lexer lexer(source.text(), range, spans);
  try {
    return LexResult(lexer.run());
  } catch (Failure& f) { return LexResult(std::move(f.error)); }
}

}  // namespace zelk::host
