#pragma once

// What the compiler's lexer refuses inside a quoted literal: escapes it does
// not know or whose value is out of range, characters a literal of its kind
// cannot hold, and a character literal of other than one character. The
// messages and positions are the compiler's. Decoding a key's value is
// another matter (zelk_macros' literal decoding); this only judges.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelk::host {

enum class QuotedKind { Char, Byte, Str, ByteStr, CStr, RawStr, RawByteStr, RawCStr };

struct LiteralFault {
  std::string message;
  std::uint32_t begin;  // byte range in the text
  std::uint32_t end;
};

// Checks the contents [body_begin, body_end) of a literal of `kind` that
// starts at `literal_begin` and whose closing quote is at body_end. The text
// is valid UTF-8.
std::optional<LiteralFault> check_quoted(std::string_view text, std::uint32_t literal_begin, std::uint32_t body_begin,
                                         std::uint32_t body_end, QuotedKind kind);

// A character as the compiler quotes it in a message: printable ASCII as
// itself, \t, \r and \n, anything else as \u{hex}.
std::string describe_char(char32_t c);

}  // namespace zelk::host
