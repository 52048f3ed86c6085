#pragma once

// The few Unicode facts the lexer needs: UTF-8 decoding and the character
// classes of Rust's lexical grammar.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace zelk::host::unicode {

struct CodeRange {
  char32_t first;
  char32_t last;
};

template <std::size_t N>
bool in_ranges(const CodeRange (&table)[N], char32_t c) {
  auto it = std::upper_bound(std::begin(table), std::end(table), c,
                             [](char32_t v, const CodeRange& r) { return v < r.first; });
  return it != std::begin(table) && c <= std::prev(it)->last;
}

// Non-ASCII only (the tables start at U+0080).
bool is_xid_start(char32_t c);
bool is_xid_continue(char32_t c);
bool is_grapheme_extend(char32_t c);
bool is_printable_non_ascii(char32_t c);
bool is_wide(char32_t c);
bool is_zero_width(char32_t c);

inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// The scalar value at the start of `s` and its length in bytes; kInvalid
// (length 1) for a malformed, overlong or surrogate sequence.
struct Decoded {
  char32_t c;
  std::uint32_t length;
};

inline Decoded decode(std::string_view s) {
  if (s.empty()) return {kInvalid, 1};
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = b(0);
  if (b0 < 0x80) return {b0, 1};
  std::uint32_t n;
  char32_t c, min;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2;
    c = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3;
    c = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4;
    c = b0 & 0x07;
    min = 0x10000;
  } else return {kInvalid, 1};
  if (s.size() < n) return {kInvalid, 1};
  for (std::uint32_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return {kInvalid, 1};
    c = (c << 6) | (b(i) & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {kInvalid, 1};
  return {c, n};
}

// Rust's whitespace: Pattern_White_Space.
inline bool is_whitespace(char32_t c) {
  switch (c) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0x200E:
    case 0x200F:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
  }
}

inline bool is_id_start(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return c != kInvalid && is_xid_start(c);
}

inline bool is_id_continue(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  return c != kInvalid && is_xid_continue(c);
}

}  // namespace zelk::host::unicode
