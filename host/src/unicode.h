#pragma once

// The few Unicode facts the lexer needs: the character classes of Rust's
// lexical grammar, and the core's UTF-8 decoding in the form the lexer
// reads it.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "zelk/macros/utf8.h"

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
  char32_t c = 0;
  const std::size_t length = s.empty() ? 0 : macros::utf8_at(s, 0, c);
  if (length == 0) return {kInvalid, 1};
  return {c, static_cast<std::uint32_t>(length)};
}

// Rust's whitespace: Pattern_White_Space.
inline bool is_whitespace(char32_t c) { return macros::is_rust_whitespace(c); }

inline bool is_id_start(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return c != kInvalid && is_xid_start(c);
}

inline bool is_id_continue(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  return c != kInvalid && is_xid_continue(c);
}

}  // namespace zelk::host::unicode
