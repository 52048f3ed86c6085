#include "zelk/macros/literal.h"

#include <algorithm>

#include "zelk/macros/utf8.h"

namespace zelk::macros {
namespace {

// What a quoted body may hold, per literal kind.
enum class Mode : std::uint8_t { Char, Byte, Str, ByteStr, CStr, RawStr, RawByteStr, RawCStr };

bool is_raw(Mode m) { return m == Mode::RawStr || m == Mode::RawByteStr || m == Mode::RawCStr; }
bool is_single(Mode m) { return m == Mode::Char || m == Mode::Byte; }
// Byte kinds hold ASCII characters only and know no `\u{..}`.
bool is_bytes(Mode m) { return m == Mode::Byte || m == Mode::ByteStr || m == Mode::RawByteStr; }
// `\x` may go above 0x7F where the value is bytes rather than text.
bool allows_high_bytes(Mode m) { return m == Mode::Byte || m == Mode::ByteStr || m == Mode::CStr; }
bool is_c(Mode m) { return m == Mode::CStr || m == Mode::RawCStr; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
unsigned hex_value(char c) {
  if (is_digit(c)) return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

// Identifier characters, with every non-ASCII byte let through: the host's
// lexer has already decided what an identifier is.
bool is_id_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool is_id_continue(char c) { return is_id_start(c) || is_digit(c); }

// A suffix is an identifier directly after the literal, or nothing.
bool valid_suffix(std::string_view s) {
  if (s.empty()) return true;
  if (!is_id_start(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(), is_id_continue);
}

// `\u{...}` after the "\u": reads up to the closing brace at s[i..].
bool scan_unicode(std::string_view s, std::size_t& i, char32_t& out) {
  // The braces are required.
  if (i >= s.size() || s[i] != '{') return false;
  ++i;
  // The first character must be a digit: not `_`, not the closing brace.
  if (i >= s.size() || !is_hex_digit(s[i])) return false;
  std::uint32_t value = 0;
  unsigned n_digits = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '_') continue;
    if (c == '}') {
      ++i;
      // At most six digits, and the value must be a Unicode scalar value.
      if (n_digits > 6 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
      out = value;
      return true;
    }
    if (!is_hex_digit(c)) return false;
    if (++n_digits <= 6) value = value * 16 + hex_value(c);
  }
  return false;  // unclosed
}

// Resolves the escapes of a literal's body into `out` (UTF-8 text, or bytes
// for the byte kinds). False where the compiler would reject the body.
bool unescape(std::string_view s, Mode mode, std::string& out) {
  // Most bodies are printable ASCII without escapes: taken as they are,
  // apart from the quote a character or byte literal must escape.
  if (std::all_of(s.begin(), s.end(),
                  [&](char c) { return c >= 0x20 && c < 0x7F && c != '\\' && !(is_single(mode) && c == '\''); })) {
    out.assign(s);
    return true;
  }
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\\' && !is_raw(mode)) {
      // A backslash must escape something.
      if (i + 1 == s.size()) return false;
      char e = s[i + 1];
      if (e == '\n' && !is_single(mode)) {
        // Line continuation: the newline and the whitespace after it vanish.
        i += 1;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
        continue;
      }
      i += 2;
      switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        case '0': out += '\0'; break;
        case '\'': out += '\''; break;
        case '"': out += '"'; break;
        case 'x': {
          // Exactly two hex digits; above 0x7F only where the value is bytes.
          if (i + 2 > s.size() || !is_hex_digit(s[i]) || !is_hex_digit(s[i + 1])) return false;
          unsigned v = hex_value(s[i]) * 16 + hex_value(s[i + 1]);
          if (v > 0x7F && !allows_high_bytes(mode)) return false;
          out += static_cast<char>(v);
          i += 2;
          break;
        }
        case 'u': {
          char32_t v = 0;
          if (!scan_unicode(s, i, v)) return false;
          // Byte kinds have no Unicode escapes.
          if (is_bytes(mode)) return false;
          append_utf8(out, v);
          break;
        }
        default: return false;  // unknown escape
      }
      continue;
    }
    // A carriage return not followed by a newline is rejected everywhere.
    if (c == '\r') return false;
    // Character and byte literals must escape these.
    if (is_single(mode) && (c == '\n' || c == '\t' || c == '\'')) return false;
    char32_t scalar = 0;
    std::size_t len = utf8_at(s, i, scalar);
    if (len == 0) return false;
    // Byte kinds hold ASCII characters only.
    if (is_bytes(mode) && scalar > 0x7F) return false;
    out.append(s.substr(i, len));
    i += len;
  }
  // C strings cannot hold the terminator themselves.
  if (is_c(mode) && out.find('\0') != std::string::npos) return false;
  return true;
}

// End of a quoted body: the first `quote` not escaped by a backslash.
std::size_t find_closing(std::string_view s, std::size_t i, char quote) {
  while (i < s.size()) {
    if (s[i] == '\\') {
      i += 2;
    } else if (s[i] == quote) {
      return i;
    } else {
      ++i;
    }
  }
  return std::string_view::npos;
}

LiteralForm form_of(Mode mode) {
  switch (mode) {
    case Mode::Char: return LiteralForm::Char;
    case Mode::Byte: return LiteralForm::Byte;
    case Mode::Str:
    case Mode::RawStr: return LiteralForm::String;
    case Mode::ByteStr:
    case Mode::RawByteStr: return LiteralForm::ByteString;
    case Mode::CStr:
    case Mode::RawCStr: return LiteralForm::CString;
  }
  return LiteralForm::Unclassified;
}

// Where a body is decoded to: a string's text in place, any other into a
// scratch string that `finish` then reads.
std::string& body_for(DecodedLiteral& lit, Mode mode, std::string& scratch) {
  return form_of(mode) == LiteralForm::String ? lit.text : scratch;
}

// Fills `lit` from a decoded body (for a string already in place); false
// when the body does not fit the kind.
bool finish(DecodedLiteral& lit, Mode mode, const std::string& body) {
  switch (form_of(mode)) {
    case LiteralForm::String: break;
    case LiteralForm::ByteString:
    case LiteralForm::CString: lit.bytes.assign(body.begin(), body.end()); break;
    case LiteralForm::Byte:
      // Exactly one byte.
      if (body.size() != 1) return false;
      lit.byte = static_cast<std::uint8_t>(body[0]);
      break;
    case LiteralForm::Char: {
      // Exactly one character.
      char32_t c = 0;
      if (body.empty() || utf8_at(body, 0, c) != body.size()) return false;
      lit.scalar = c;
      break;
    }
    default: return false;
  }
  lit.form = form_of(mode);
  return true;
}

// A quoted literal whose opening quote is at t[open].
DecodedLiteral decode_quoted(std::string_view t, std::size_t open, Mode mode) {
  DecodedLiteral lit;
  char quote = t[open];
  std::size_t close = find_closing(t, open + 1, quote);
  if (close == std::string_view::npos) return lit;  // unterminated
  std::string_view suffix = t.substr(close + 1);
  if (!valid_suffix(suffix)) return lit;
  std::string scratch;
  std::string& body = body_for(lit, mode, scratch);
  if (!unescape(t.substr(open + 1, close - open - 1), mode, body)) return DecodedLiteral{};
  if (!finish(lit, mode, body)) return DecodedLiteral{};
  lit.suffix = suffix;
  return lit;
}

// A raw string whose `#`s (or quote) start at t[i]: taken as written.
DecodedLiteral decode_raw(std::string_view t, std::size_t i, Mode mode) {
  DecodedLiteral lit;
  std::size_t hashes = 0;
  while (i < t.size() && t[i] == '#') ++i, ++hashes;
  // The compiler allows up to 255 `#`, and the quote must follow them.
  if (hashes > 255 || i >= t.size() || t[i] != '"') return lit;
  std::size_t content = i + 1;
  std::string terminator(1, '"');
  terminator.append(hashes, '#');
  std::size_t close = t.find(terminator, content);
  if (close == std::string_view::npos) return lit;  // unterminated
  std::string_view suffix = t.substr(close + terminator.size());
  if (!valid_suffix(suffix)) return lit;
  std::string scratch;
  std::string& body = body_for(lit, mode, scratch);
  if (!unescape(t.substr(content, close - content), mode, body)) return DecodedLiteral{};
  if (!finish(lit, mode, body)) return DecodedLiteral{};
  lit.suffix = suffix;
  return lit;
}

// The value of digits of `radix`, underscores among them, into `lit`:
// read once, with a note where it passes 128 bits.
void read_value(DecodedLiteral& lit, std::string_view written, unsigned radix) {
  const shared::u128 max = ~static_cast<shared::u128>(0);
  shared::u128 value = 0;
  for (char c : written) {
    if (c == '_') continue;
    const unsigned d = hex_value(c);
    if (value > (max - d) / radix) {
      lit.too_large = true;
      lit.integer = 0;
      return;
    }
    value = value * radix + d;
  }
  lit.integer = value;
}

// `[0-9_]*` from t[i]; tells whether a digit was among them.
bool eat_decimal(std::string_view t, std::size_t& i) {
  bool any = false;
  for (; i < t.size() && (is_digit(t[i]) || t[i] == '_'); ++i) any |= is_digit(t[i]);
  return any;
}

bool is_float_suffix(std::string_view s) { return s == "f16" || s == "f32" || s == "f64" || s == "f128"; }

// An integer or float literal, as the compiler's lexer splits it; `t` may
// start with a '-' (a literal built by another macro).
DecodedLiteral decode_number(std::string_view t) {
  DecodedLiteral lit;
  std::size_t i = t[0] == '-' ? 1 : 0;
  if (i >= t.size() || !is_digit(t[i])) return lit;
  unsigned radix = 10;
  if (t[i] == '0' && i + 1 < t.size() && (t[i + 1] == 'b' || t[i + 1] == 'o' || t[i + 1] == 'x')) {
    radix = t[i + 1] == 'b' ? 2 : t[i + 1] == 'o' ? 8 : 16;
    i += 2;
  }
  std::size_t digits_begin = i;
  bool any_digit = false;
  if (radix == 16) {
    for (; i < t.size() && (is_hex_digit(t[i]) || t[i] == '_'); ++i) any_digit |= t[i] != '_';
  } else {
    // Binary and octal literals take every decimal digit; the wrong ones are
    // rejected below, as the compiler does.
    any_digit = eat_decimal(t, i);
  }
  std::size_t digits_end = i;
  // A radix prefix needs at least one digit.
  if (!any_digit) return lit;

  bool is_float = false;
  if (i < t.size() && t[i] == '.' && !(i + 1 < t.size() && (t[i + 1] == '.' || is_id_start(t[i + 1])))) {
    is_float = true;
    ++i;
    if (i < t.size() && is_digit(t[i])) {
      eat_decimal(t, i);
      if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        // An exponent needs a digit.
        if (!eat_decimal(t, i)) return lit;
      }
    }
  } else if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    is_float = true;
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!eat_decimal(t, i)) return lit;
  }
  std::string_view suffix = t.substr(i);
  if (!valid_suffix(suffix)) return lit;
  if (is_float || is_float_suffix(suffix)) {
    // Floats are decimal only.
    if (radix != 10) return lit;
    lit.form = LiteralForm::Float;
    lit.suffix = suffix;
    return lit;
  }
  std::string_view written = t.substr(digits_begin, digits_end - digits_begin);
  // Binary and octal digits must be below the radix.
  if (radix < 10 &&
      std::any_of(written.begin(), written.end(), [&](char c) { return c != '_' && hex_value(c) >= radix; })) {
    return lit;
  }
  lit.form = LiteralForm::Integer;
  // The sign is kept apart from the value; the reading decides its fate.
  lit.negative = t[0] == '-';
  read_value(lit, written, radix);
  lit.suffix = suffix;
  return lit;
}

// The compiler reads source with every CRLF turned into LF, so a literal's
// text is decoded as it would have seen it.
std::string normalize_newlines(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') continue;
    out += t[i];
  }
  return out;
}

DecodedLiteral decode(std::string_view t) {
  if (t.empty()) return {};
  if (t == "true" || t == "false") {
    DecodedLiteral lit;
    lit.form = LiteralForm::Bool;
    lit.truth = t == "true";
    return lit;
  }
  char c0 = t[0];
  char c1 = t.size() > 1 ? t[1] : '\0';
  switch (c0) {
    case '"': return decode_quoted(t, 0, Mode::Str);
    case '\'': return decode_quoted(t, 0, Mode::Char);
    case 'b':
      if (c1 == '"') return decode_quoted(t, 1, Mode::ByteStr);
      if (c1 == '\'') return decode_quoted(t, 1, Mode::Byte);
      if (c1 == 'r') return decode_raw(t, 2, Mode::RawByteStr);
      return {};
    case 'c':
      if (c1 == '"') return decode_quoted(t, 1, Mode::CStr);
      if (c1 == 'r') return decode_raw(t, 2, Mode::RawCStr);
      return {};
    case 'r':
      if (c1 == '"' || c1 == '#') return decode_raw(t, 1, Mode::RawStr);
      return {};
    default:
      if (c0 == '-' || is_digit(c0)) return decode_number(t);
      return {};
  }
}

}  // namespace

DecodedLiteral decode_literal(std::string_view text) {
  if (text.find('\r') != std::string_view::npos) return decode(normalize_newlines(text));
  return decode(text);
}

IntParseError unsigned_error(const DecodedLiteral& lit, unsigned width) {
  // Rust's reading refuses the '-' at once, before any digit.
  if (lit.negative) return IntParseError::InvalidDigit;
  if (lit.too_large || (width < 128 && (lit.integer >> width) != 0)) return IntParseError::PosOverflow;
  return IntParseError::None;
}

std::string_view describe(IntParseError error) {
  switch (error) {
    case IntParseError::None: return "";
    case IntParseError::InvalidDigit: return "invalid digit found in string";
    case IntParseError::PosOverflow: return "number too large to fit in target type";
  }
  return "";
}

}  // namespace zelk::macros
