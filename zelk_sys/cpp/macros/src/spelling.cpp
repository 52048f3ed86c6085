/*
 * Writes values as literal source text: strings, characters, byte strings and integers, appended
 * to a string the caller owns. `append_escaped` copies plain ASCII in runs and decodes the rest
 * one character at a time for `append_one`, which `append_char` uses too, so both follow the same
 * `EscapeRules`. Byte strings and integers take paths of their own that decode no UTF-8. The
 * functions keep no state between calls.
 */
#include "zelk/macros/spelling.h"

#include "zelk/macros/utf8.h"

namespace zelk::macros::spelling {
namespace {

void append_hex_escape(std::string& out, char32_t c) {
  char digits[8];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(c), 16);
  out += "\\u{";
  out.append(digits, end.ptr);
  out.push_back('}');
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// What stands for itself inside any literal, whatever the rules.
bool plain_ascii(char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\'' && c != '\\'; }

// One character, `next` being the byte after it (0 at the end).
void append_one(std::string& out, char32_t c, char quote, char next, const EscapeRules& rules) {
  switch (c) {
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    // With the rule set, NUL followed by `7` is written `\x007`, so that the digit cannot be read
    // as part of the `\0` escape.
    case '\0': out += rules.nul_before_digit_as_hex && is_digit(next) ? "\\x00" : "\\0"; return;
    case '"':
    case '\'':
      if (rules.both_quotes || c == static_cast<char32_t>(quote)) out.push_back('\\');
      out.push_back(static_cast<char>(c));
      return;
    default: break;
  }
  // Control characters below 0x20 and 0x7f are escaped whatever the rules say. From 0x80 up
  // `rules.escape` decides, and a null one lets everything through as UTF-8.
  if (c < 0x20 || c == 0x7f || (c >= 0x80 && rules.escape != nullptr && rules.escape(c))) {
    append_hex_escape(out, c);
  } else {
    append_utf8(out, c);
  }
}

// The 128-bit number high:low divided by 10^9 in place; the remainder.
std::uint32_t divide_by_billion(std::uint32_t (&limbs)[4]) {
  // Long division, most significant limb first. `rest` stays below 10^9, so `part` fits in 64 bits
  // and each quotient in 32.
  std::uint64_t rest = 0;
  for (std::uint32_t& limb : limbs) {
    const std::uint64_t part = (rest << 32) | limb;
    limb = static_cast<std::uint32_t>(part / 1'000'000'000u);
    rest = part % 1'000'000'000u;
  }
  return static_cast<std::uint32_t>(rest);
}

}  // namespace

// Returns false at the first invalid UTF-8 unless `copy_invalid` is set; what was written before
// it stays in `out`.
bool append_escaped(std::string& out, std::string_view text, char quote, const EscapeRules& rules) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of plain ASCII go in whole.
    std::size_t run = i;
    while (run < text.size() && plain_ascii(text[run])) ++run;
    out.append(text.data() + i, run - i);
    i = run;
    if (i == text.size()) break;
    char32_t c = 0;
    std::size_t len = utf8_at(text, i, c);
    if (len == 0) {
      if (!rules.copy_invalid) return false;
      // Copies a single byte and tries to decode again at the next, so the loop moves on even
      // through invalid input.
      out.push_back(text[i++]);
      continue;
    }
    i += len;
    append_one(out, c, quote, i < text.size() ? text[i] : '\0', rules);
  }
  return true;
}

// On failure `out` keeps the opening quote and the part already written, without a closing quote.
bool append_string(std::string& out, std::string_view text, const EscapeRules& rules) {
  out.push_back('"');
  if (!append_escaped(out, text, '"', rules)) return false;
  out.push_back('"');
  return true;
}

void append_char(std::string& out, char32_t c, const EscapeRules& rules) {
  out.push_back('\'');
  append_one(out, c, '\'', '\0', rules);
  out.push_back('\'');
}

void append_byte_string(std::string& out, std::span<const std::uint8_t> bytes, std::string_view prefix) {
  out += prefix;
  out.push_back('"');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t b = bytes[i];
    switch (b) {
      case '\\': out += "\\\\"; continue;
      case '"': out += "\\\""; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      // Looks at the following byte for the same reason as `append_one`, but without a rule to
      // turn it off.
      case '\0': out += i + 1 < bytes.size() && is_digit(static_cast<char>(bytes[i + 1])) ? "\\x00" : "\\0"; continue;
      default: break;
    }
    if (b >= 0x20 && b < 0x7f) {
      out.push_back(static_cast<char>(b));
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      // High half first: 0xa5 becomes `\xa5`.
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    }
  }
  out.push_back('"');
}

void append_integer(std::string& out, std::uint64_t high, std::uint64_t low, std::string_view suffix, Digits digits) {
  // Nine digits at a time, least significant first.
  std::uint32_t limbs[4] = {static_cast<std::uint32_t>(high >> 32), static_cast<std::uint32_t>(high),
                            static_cast<std::uint32_t>(low >> 32), static_cast<std::uint32_t>(low)};
  // A 128-bit number has at most 39 digits, which makes five chunks of nine. Zero still runs the
  // loop once, and the trimming below leaves a single `0`.
  char reversed[45];
  std::size_t n = 0;
  do {
    std::uint32_t chunk = divide_by_billion(limbs);
    for (int k = 0; k < 9; ++k, chunk /= 10) reversed[n++] = static_cast<char>('0' + chunk % 10);
  } while ((limbs[0] | limbs[1] | limbs[2] | limbs[3]) != 0);
  while (n > 1 && reversed[n - 1] == '0') --n;  // the leading zeros of the last chunk
  // Four digits stay together: 1234 is written `1234`, but 12345 becomes `12_345`. `k` counts the
  // digits still to come, so separators fall on multiples of three from the right.
  const bool grouped = digits == Digits::Grouped && n > 4;
  for (std::size_t k = n; k-- > 0;) {
    out.push_back(reversed[k]);
    if (grouped && k > 0 && k % 3 == 0) out.push_back('_');
  }
  out.append(suffix);
}

// Also true for ordinary ASCII, which does no harm in `append_one`, as it asks only from 0x80 up.
bool table_escape(char32_t c) {
  // Controls, the invisible formatting characters (zero-width, direction
  // marks and the bidirectional embeddings, overrides and isolates, which
  // rustc refuses unescaped in a literal), private-use characters and
  // noncharacters. Everything else stands as itself.
  if (c <= 0x9f) return true;
  // The mask catches the last two code points of every plane: 0x1fffe and 0x1ffff both give
  // 0xfffe.
  if ((c & 0xfffe) == 0xfffe || (c >= 0xfdd0 && c <= 0xfdef)) return true;
  if ((c >= 0xe000 && c <= 0xf8ff) || c >= 0xf0000) return true;
  switch (c) {
    case 0xad:
    case 0x34f:
    case 0x61c:
    case 0x180e:
    case 0xfeff: return true;
    default: break;
  }
  if ((c >= 0x200b && c <= 0x200f) || (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f) ||
      (c >= 0xfff9 && c <= 0xfffb) || (c >= 0xe0000 && c <= 0xe0fff)) {
    return true;
  }
  return breaks_nfc(c);
}

std::string string_literal_text(std::string_view text) {
  std::string out;
  // Room for the text and its two quotes; escapes may still make the string grow.
  out.reserve(text.size() + 2);
  append_string(out, text, kMessageRules);
  return out;
}

}  // namespace zelk::macros::spelling
