#pragma once

// Decoding of a literal token's text under Rust's lexical rules: its form,
// its value and its suffix. Odd text is never an error here: whatever the
// decoder cannot read as a well-formed literal comes back Unclassified.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zelk/shared/portable.h"

namespace zelk::macros {

enum class LiteralForm : std::uint8_t {
  String,        // "..", r#".."#
  ByteString,    // b"..", br".."
  CString,       // c"..", cr".."
  Byte,          // b'a'
  Char,          // 'a'
  Integer,       // 5, 0xffu8, 1_000i32
  Float,         // 1.0, 1e5, 1f32
  Bool,          // true, false
  Unclassified,  // anything else
};

struct DecodedLiteral {
  LiteralForm form = LiteralForm::Unclassified;
  std::string text;                 // String: the decoded text, UTF-8
  std::vector<std::uint8_t> bytes;  // ByteString, CString (no terminator)
  char32_t scalar = 0;              // Char
  std::uint8_t byte = 0;            // Byte
  bool truth = false;               // Bool
  // Integer: the value, radix and `_` resolved, read as its digits are
  // scanned; `too_large` where it does not fit 128 bits (`integer` is then
  // 0), and `negative` where the token itself carries a '-' (a literal
  // built by another macro), which no unsigned reading accepts.
  shared::u128 integer = 0;
  bool too_large = false;
  bool negative = false;
  // The identifier written right after the literal (`u8`, `f32`, ...),
  // empty when there is none.
  std::string suffix;
};

// Reads one literal token's text ("true" and "false" included). Never throws
// except std::bad_alloc.
DecodedLiteral decode_literal(std::string_view text);

// Why an integer literal's value is not one of a given width, in the
// words of Rust's `from_str` for integers.
enum class IntParseError : std::uint8_t { None, InvalidDigit, PosOverflow };

// How `lit`, an Integer, reads as unsigned of `width` bits (8 to 128): as
// `uN::from_str` reads its digits, a '-' refused and values past 2^width - 1
// too large.
IntParseError unsigned_error(const DecodedLiteral& lit, unsigned width);

// Rust's description of a failure ("number too large to fit in target type").
std::string_view describe(IntParseError error);

}  // namespace zelk::macros
