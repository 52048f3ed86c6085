#pragma once

// The C call behind zelk's build-time tables (the crate zelk_build): keys as
// typed values and values as source text instead of a macro call's tokens,
// and the source of the table expression back, so that a build script
// writes the table that the macro would expand to. The keys go through the
// macros' own duplicate search and the generator's own search, and the
// expression is the macros' token for token, laid out one entry a line.
//
// Byte format (numbers unsigned little-endian):
//
//   keys     = key*
//   key      = kind:u8 then, by kind (the order of ParsedKey's kinds):
//     0 string, 1 byte string   len:u64, bytes     (a string's bytes are UTF-8)
//     2 char                    scalar value:u32
//     3..14 integers            the value at the kind's width (i8 .. usize;
//                               isize and usize 8 bytes, i128 and u128 16)
//     15 bool                   0 or 1:u8
//   values   = the value sources of a map's entries, one after another;
//              value_ends[i] is where entry i's ends (none for a set)
//
//   reply, by status:
//     kZelkTableWritten    the expression's source, UTF-8
//     kZelkTableDuplicate  first:u64, second:u64 (entry indices, first <
//                          second), then the key as the source writes it
//     kZelkTableNoHash     UTF-8 message (no hash key places every key)
//     kZelkTableTooMany    count:u64 (more entries than a table holds)
//     kZelkTablePanic      UTF-8 message (malformed request, internal failure)
//     kZelkTableOutOfMemory  nothing; data is null
//     kZelkTableNotOneExpression  index:u64 of the first entry whose value
//                          source is not exactly one expression

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelk/generator/hash_state.h"
#include "zelk/macros/key.h"

extern "C" {

// The table kinds, in the order of the macros' declarations.
enum ZelkTableShape : std::uint32_t {
  kZelkTableMap = 0,
  kZelkTableSet = 1,
  kZelkTableOrderedMap = 2,
  kZelkTableOrderedSet = 3,
};

// Byte-string keys are written as arrays, `*b".."`: the keys of a table of
// `[u8; N]`.
inline constexpr std::uint32_t kZelkTableByteArrays = 1;

enum ZelkTableStatus : std::uint32_t {
  kZelkTableWritten = 0,
  kZelkTableDuplicate = 1,
  kZelkTableNoHash = 2,
  kZelkTableTooMany = 3,
  kZelkTablePanic = 4,
  kZelkTableOutOfMemory = 5,
  kZelkTableNotOneExpression = 6,
};

struct ZelkTableReply {
  std::uint8_t* data;
  std::size_t len;
  std::uint32_t status;
};

// Checks the keys for duplicates, searches their hash state and writes the
// table expression of `shape`. Never throws. The reply's data belongs to
// the caller, who hands it back to zelk_table_free.
ZelkTableReply zelk_table_build(std::uint32_t shape, std::uint32_t flags, const std::uint8_t* keys,
                                std::size_t keys_len, const std::uint8_t* values, std::size_t values_len,
                                const std::size_t* value_ends, std::size_t value_count) noexcept;

void zelk_table_free(std::uint8_t* data, std::size_t len) noexcept;

}  // extern "C"

namespace zelk::macros::table {

// The keys of a request, in order. Throws shared::Panic on malformed bytes.
std::vector<ParsedKey> decode_keys(std::span<const std::uint8_t> request);

// The request bytes of `keys`: the reverse of decode_keys, for C++ callers
// and tests.
std::vector<std::uint8_t> encode_keys(std::span<const ParsedKey> keys);

// The hash state of distinct keys, or why there is none. The value
// sources, one per entry or none at all, must each be exactly one
// expression.
struct Solution {
  ZelkTableStatus status = kZelkTableWritten;
  generator::HashState state;                                    // kZelkTableWritten
  std::optional<std::pair<std::size_t, std::size_t>> duplicate;  // kZelkTableDuplicate
  std::size_t bad_value = 0;                                     // kZelkTableNotOneExpression
  std::string message;                                           // kZelkTableNoHash
};
Solution solve(std::span<const ParsedKey> keys, std::span<const std::string_view> values = {});

// Appends `key` as a Rust literal expression that evaluates to it: strings
// and characters with escapes for what would not read back as itself or
// not show as itself, negative integers as a negation of their magnitude.
// Byte strings are written `*b".."` when `byte_arrays` is set. Throws
// shared::Panic for a string key that is not UTF-8.
void write_literal(std::string& out, const ParsedKey& key, bool byte_arrays);

// The source of the table expression of `shape` over the keys, placed as
// `state` says, with value(i) the source of entry i's value (`()` for the
// set shapes).
std::string write_table(ZelkTableShape shape, bool byte_arrays, std::span<const ParsedKey> keys,
                        std::span<const std::string_view> values, const generator::HashState& state);

}  // namespace zelk::macros::table
