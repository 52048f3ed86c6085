/*
 * Walks the body of a quoted literal once from left to right and returns the first fault found, or
 * nothing when the body is acceptable. check_quoted builds a short-lived Checker whose run loop
 * hands each character to raw_char or next, depending on the kind. A backslash in next leads on to
 * escape and from there to the hex or unicode reader. They share one cursor, pos_, which moves
 * past a character before that character is judged, so fault ranges can end at pos_.
 */
#include "literal_check.h"

#include "unicode.h"

namespace zelk::host {

std::string describe_char(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return std::string(1, static_cast<char>(c));
  switch (c) {
    case '\t': return "\\t";
    case '\r': return "\\r";
    case '\n': return "\\n";
    default: break;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), kHex[c & 0xF]);
    c >>= 4;
  } while (c != 0);
  return "\\u{" + digits + "}";
}

namespace {

// Returns -1 for a non-digit, which the escape readers test before they add the value in.
int hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

class Checker {
 public:
  Checker(std::string_view text, std::uint32_t literal_begin, std::uint32_t begin, std::uint32_t end, QuotedKind kind)
      : text_(text), literal_begin_(literal_begin), pos_(begin), end_(end), kind_(kind) {}

  // Consumes pos_, so a Checker serves for one run.
  std::optional<LiteralFault> run() {
    const bool single = kind_ == QuotedKind::Char || kind_ == QuotedKind::Byte;
    // The range takes in the closing quote, since an empty body has no bytes to point at.
    if (single && pos_ == end_) return fault("empty character literal", pos_, end_ + 1);
    bool first = true;
    while (pos_ < end_) {
      // Reached only once the first character or escape has passed, so a fault in that one is
      // reported first. The range covers the whole literal, from its start through the closing
      // quote.
      if (single && !first) return fault("character literal may only contain one codepoint", literal_begin_, end_ + 1);
      first = false;
      if (auto f = raw() ? raw_char() : next()) return f;
    }
    return std::nullopt;
  }

 private:
  bool raw() const {
    return kind_ == QuotedKind::RawStr || kind_ == QuotedKind::RawByteStr || kind_ == QuotedKind::RawCStr;
  }
  bool bytes() const {
    return kind_ == QuotedKind::Byte || kind_ == QuotedKind::ByteStr || kind_ == QuotedKind::RawByteStr;
  }
  bool c_string() const { return kind_ == QuotedKind::CStr || kind_ == QuotedKind::RawCStr; }

  LiteralFault fault(std::string message, std::uint32_t begin, std::uint32_t end) const {
    return LiteralFault{std::move(message), begin, end};
  }

  // The character at the position and its length; a CRLF reads as one LF,
  // as the compiler normalises line ends before lexing.
  unicode::Decoded peek(std::uint32_t p) const {
    if (p >= end_) return {unicode::kInvalid, 0};
    const unsigned char b = static_cast<unsigned char>(text_[p]);
    // Needs the LF inside the body: a CR as the last byte stays a CR. Callers can therefore treat
    // any '\r' they get as a bare one, while a CRLF moves the cursor by two bytes.
    if (b == '\r' && p + 1 < end_ && text_[p + 1] == '\n') return {'\n', 2};
    if (b < 0x80) return {b, 1};
    return unicode::decode(text_.substr(p, end_ - p));
  }

  // The range ends at pos_, so call it after the NUL or its escape has been consumed.
  std::optional<LiteralFault> nul_in_c_string(std::uint32_t begin) const {
    return fault("null characters in C string literals are not supported", begin, pos_);
  }

  // A backslash gets no special treatment here, as raw literals have no escapes.
  std::optional<LiteralFault> raw_char() {
    const std::uint32_t at = pos_;
    const auto d = peek(pos_);
    pos_ += d.length;
    if (d.c == '\r') return fault("bare CR not allowed in raw string", at, pos_);
    if (kind_ == QuotedKind::RawByteStr && d.c >= 0x80) {
      return fault("non-ASCII character in raw byte string literal", at, pos_);
    }
    if (kind_ == QuotedKind::RawCStr && d.c == 0) return nul_in_c_string(at);
    return std::nullopt;
  }

  // One character or escape.
  std::optional<LiteralFault> next() {
    const std::uint32_t at = pos_;
    const auto d = peek(pos_);
    pos_ += d.length;
    if (d.c == '\\') return escape(at);
    const bool single = kind_ == QuotedKind::Char || kind_ == QuotedKind::Byte;
    if (d.c == '\r') {
      return fault(
          single ? "character constant must be escaped: `\\r`" : "bare CR not allowed in string, use `\\r` instead", at,
          pos_);
    }
    // A CRLF arrives here as '\n', so it is reported as an unescaped newline with a two-byte
    // range.
    if (single && (d.c == '\'' || d.c == '\n' || d.c == '\t')) {
      return fault(std::string(kind_ == QuotedKind::Byte ? "byte" : "character") + " constant must be escaped: `" +
                       describe_char(d.c) + "`",
                   at, pos_);
    }
    if (bytes() && d.c >= 0x80) {
      return fault(kind_ == QuotedKind::Byte ? "non-ASCII character in byte literal"
                                             : "non-ASCII character in byte string literal",
                   at, pos_);
    }
    if (c_string() && d.c == 0) return nul_in_c_string(at);
    return std::nullopt;
  }

  // After the backslash at `at`.
  std::optional<LiteralFault> escape(std::uint32_t at) {
    if (pos_ >= end_) return fault("invalid trailing slash in literal", at, pos_);
    const std::uint32_t letter_at = pos_;
    const auto d = peek(pos_);
    pos_ += d.length;
    switch (d.c) {
      // `\0` is complete after one digit; a digit that follows is read as the next character.
      case '0':
        if (c_string()) return nul_in_c_string(at);
        return std::nullopt;
      case 'n':
      case 'r':
      case 't':
      case '\\':
      case '\'':
      case '"': return std::nullopt;
      case 'x': return hex_escape(at);
      case 'u': return unicode_escape(at);
      case '\n':
        // In a character or byte literal a backslash before a newline falls through to the unknown
        // escape fault.
        if (kind_ != QuotedKind::Char && kind_ != QuotedKind::Byte) {
          // A line continuation: the ASCII whitespace after it is skipped.
          while (pos_ < end_ &&
                 (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
          }
          return std::nullopt;
        }
        break;
      default: break;
    }
    return fault(
        std::string(bytes() ? "unknown byte escape: `" : "unknown character escape: `") + describe_char(d.c) + "`",
        letter_at, pos_);
  }

  // Needs exactly two digits, so the value is at most 255.
  std::optional<LiteralFault> hex_escape(std::uint32_t at) {
    int value = 0;
    for (int i = 0; i < 2; ++i) {
      if (pos_ >= end_) return fault("numeric character escape is too short", at, pos_);
      const std::uint32_t digit_at = pos_;
      const auto d = peek(pos_);
      pos_ += d.length;
      const int v = hex_value(d.c);
      if (v < 0) {
        return fault("invalid character in numeric character escape: `" + describe_char(d.c) + "`", digit_at, pos_);
      }
      value = value * 16 + v;
    }
    // Byte and C strings take the full range, the other kinds only ASCII: \x7F is 7 * 16 + 15 =
    // 127 and passes, \x80 is 128 and is refused.
    if (!bytes() && !c_string() && value > 0x7F) return fault("out of range hex escape", at, pos_);
    if (c_string() && value == 0) return nul_in_c_string(at);
    return std::nullopt;
  }

  std::optional<LiteralFault> unicode_escape(std::uint32_t at) {
    // The range stops before the character found in place of the brace.
    if (pos_ >= end_ || text_[pos_] != '{') return fault("incorrect unicode escape sequence", at, pos_);
    ++pos_;
    std::uint32_t digits = 0;
    std::uint32_t value = 0;
    while (true) {
      if (pos_ >= end_) return fault("unterminated unicode escape", at, pos_);
      const std::uint32_t char_at = pos_;
      const auto d = peek(pos_);
      pos_ += d.length;
      if (d.c == '_') {
        if (digits == 0) return fault("invalid start of unicode escape: `_`", char_at, pos_);
        continue;
      }
      if (d.c == '}') {
        if (digits == 0) return fault("empty unicode escape", at, pos_);
        break;
      }
      const int v = hex_value(d.c);
      if (v < 0) return fault("invalid character in unicode escape: `" + describe_char(d.c) + "`", char_at, pos_);
      // Past six digits the value is wrong anyway; it stops growing.
      if (++digits <= 6) value = value * 16 + static_cast<std::uint32_t>(v);
    }
    if (digits > 6) return fault("overlong unicode escape", at, pos_);
    // Tested after the syntax, so a malformed escape in a byte literal gets its syntax message
    // instead.
    if (bytes()) return fault("unicode escape in byte string", at, pos_);
    // Surrogates, 0xD800 to 0xDFFF, are code points but not characters a literal can hold.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return fault("invalid unicode character escape", at, pos_);
    }
    if (c_string() && value == 0) return nul_in_c_string(at);
    return std::nullopt;
  }

  // A view of the caller's text; the fault returned owns its message and keeps only offsets.
  std::string_view text_;
  std::uint32_t literal_begin_;
  std::uint32_t pos_;
  std::uint32_t end_;
  QuotedKind kind_;
};

}  // namespace

std::optional<LiteralFault> check_quoted(std::string_view text, std::uint32_t literal_begin, std::uint32_t body_begin,
                                         std::uint32_t body_end, QuotedKind kind) {
  return Checker(text, literal_begin, body_begin, body_end, kind).run();
}

}  // namespace zelk::host
