#pragma once

// How every literal the core and the host write is spelled: strings, byte
// strings, characters and integers, with the one escaper behind them. A
// token sink's integers, the messages of compile_error!, the doc
// attributes of the stand-in host and the keys, hash keys and
// displacements of the build-time tables all come from here.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zelk::macros::spelling {

// Which characters the escaper writes as escapes. Quotes, backslashes and
// the ASCII controls always are (`\n`, `\r`, `\t`, `\0` by name, the others
// as `\u{..}`); the rules choose the rest.
struct EscapeRules {
  // Non-ASCII characters for which this holds are written `\u{..}`; none
  // when it is null.
  bool (*escape)(char32_t c) = nullptr;
  // Both quotes escaped, not only the literal's own.
  bool both_quotes = false;
  // NUL written `\x00` where a digit follows, which `\0` would make read as
  // an octal escape to the eye (clippy's octal_escapes).
  bool nul_before_digit_as_hex = false;
  // Bytes that are not UTF-8: copied as they are, or the text is refused.
  bool copy_invalid = true;
};

// Messages of compile_error!: the escapes the compiler's own string
// literals print with; every other character as it is.
inline constexpr EscapeRules kMessageRules{};

// Literals of the build-time tables, which are the user's source to the
// user's lints: every character that would not show as itself or would
// leave the source out of Normalization Form C (see table_escape), NUL
// before a digit as hex, and no text that is not UTF-8.
bool table_escape(char32_t c);
inline constexpr EscapeRules kTableRules{&table_escape, false, true, false};

// Characters that an unescaped text must not hold to be in Normalization
// Form C whatever stands around them: combining marks, characters that NFC
// changes, characters that compose with the one before, and unassigned
// ones (nfc_tables.cpp).
bool breaks_nfc(char32_t c);

// Appends `text` escaped as the inside of a literal quoted by `quote` (' or
// "). False, with `out` partly written, when the text is not UTF-8 and the
// rules refuse that.
bool append_escaped(std::string& out, std::string_view text, char quote, const EscapeRules& rules);

// "text" with the rules' escapes.
bool append_string(std::string& out, std::string_view text, const EscapeRules& rules);

// 'c' with the rules' escapes.
void append_char(std::string& out, char32_t c, const EscapeRules& rules);

// b"..": printable ASCII as itself, quotes, backslashes and \n \r \t \0 by
// name (\x00 before a digit), every other byte as \xNN. `prefix` is what
// stands before the opening quote ("b" or "*b").
void append_byte_string(std::string& out, std::span<const std::uint8_t> bytes, std::string_view prefix);

// Digit separators for long integers, which clippy's unreadable_literal
// asks of a user's source: groups of three from the right once a number
// has more than four digits. Tokens that a macro emits need none.
enum class Digits : std::uint8_t { Plain, Grouped };

// The decimal digits of the 128-bit number `high:low`, then `suffix`.
void append_integer(std::string& out, std::uint64_t high, std::uint64_t low, std::string_view suffix, Digits digits);

// The decimal digits of `value`, then `suffix`: 7u64, 0u32.
inline void append_integer(std::string& out, std::uint64_t value, std::string_view suffix,
                           Digits digits = Digits::Plain) {
  if (digits == Digits::Grouped && value >= 10'000) {
    append_integer(out, 0, value, suffix, digits);
    return;
  }
  char buffer[20];
  const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end.ptr);
  out.append(suffix);
}

inline std::string integer(std::uint64_t value, std::string_view suffix) {
  std::string out;
  append_integer(out, value, suffix);
  return out;
}

// The Rust source text of a string literal holding `text`, as the messages
// of compile_error! are written.
std::string string_literal_text(std::string_view text);

}  // namespace zelk::macros::spelling
