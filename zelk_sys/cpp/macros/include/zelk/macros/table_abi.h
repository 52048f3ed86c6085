#pragma once

// The C call behind zelk's build-time tables (the crate zelk_build): keys as
// typed values and values as source text instead of a macro call's tokens,
// and the source of the table expression back, so that a build script
// writes the table that the macro would expand to. The values are checked
// to be one expression each, the keys go through the macros' own duplicate
// search and the generator's own search (the one pipeline), and the
// expression comes from the macros' own emitter, through its text sink:
// laid out one entry a line and spelled for the user's lints (see
// emit.h's TextSink and spelling.h).
//
// Byte format (numbers unsigned little-endian; the kinds, shapes, flags and
// statuses are those of zelk/shared/vocabulary.h):
//
//   keys     = key*
//   key      = kind:u8 (ZELK_KEY_*) then, by the kind's row of
//              ZELK_KEY_KINDS:
//     width 0 (STRING, BYTE_STRING)  len:u64, bytes (a string's are UTF-8)
//     a scalar                       its value at the row's width (isize and
//                                    usize 8 bytes, a CHAR's scalar value
//                                    4), each a value of its type (a BOOL's
//                                    0 or 1)
//   values   = the value sources of a map's entries, one after another;
//              value_ends[i] is where entry i's ends (none for a set)
//
//   with ZELK_FLAG_FAST_HASH, the table of the fast hash (zelk::fast), as
//   source or, with ZELK_FLAG_BLOB, as a blob that records the hash.
//
//   with ZELK_FLAG_BLOB (the byte form, blob.h; every shape),
//   the values are data instead, and value_ends is empty:
//   values   = key kind:u8 (ZELK_KEY_*), N:u32 (the length of byte-array
//              keys, else 0), value kind:u8 (ZELK_KEY_*, or
//              ZELK_BLOB_NO_VALUE for a set), then one key record per
//              entry, of the value kind (none for a set). The kinds are
//              given even for an empty table, whose blob records them.
//
//   reply, by status:
//     ZELK_STATUS_OK             the expression's source, UTF-8 (with
//                                ZELK_FLAG_BLOB, the blob)
//     ZELK_STATUS_DUPLICATE      first:u64, second:u64 (entry indices, first <
//                                second), then the key as the source writes it
//     ZELK_STATUS_NO_HASH        UTF-8 message (no hash key places every key)
//     ZELK_STATUS_TOO_MANY       count:u64 (more than ZELK_MAX_ENTRIES entries)
//     ZELK_STATUS_PANIC          UTF-8 message (malformed request, internal failure)
//     ZELK_STATUS_OUT_OF_MEMORY  nothing; data is null
//     ZELK_STATUS_NOT_ONE_EXPRESSION  index:u64 of the first entry whose
//                                value source is not exactly one expression,
//                                then why:u8 (ValueCheck, value_source.h): 1
//                                not one expression, 2 nested deeper than
//                                kMaxNesting, 3 a doc comment
//     ZELK_STATUS_TOO_LARGE      bytes:u64 of the keys' or the values'
//                                area, more than a blob addresses
//
// The reply type, the free function zelk_free and the rule for running out
// of memory are those of the macros' call (zelk/macros/abi.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelk/generator/hash_state.h"
#include "zelk/macros/abi.h"
#include "zelk/macros/key.h"
#include "zelk/macros/value_source.h"
#include "zelk/shared/vocabulary.h"

extern "C" {

// Checks the keys for duplicates, searches their hash state and writes the
// table expression of `shape`. Never throws. The reply's data belongs to
// the caller, who hands it back to zelk_free.
ZelkReply zelk_table_build(std::uint32_t shape, std::uint32_t flags, const std::uint8_t* keys, std::size_t keys_len,
                           const std::uint8_t* values, std::size_t values_len, const std::size_t* value_ends,
                           std::size_t value_count) noexcept;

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
  ZelkStatus status = ZELK_STATUS_OK;
  generator::HashState state;                                    // ZELK_STATUS_OK
  std::optional<std::pair<std::size_t, std::size_t>> duplicate;  // ZELK_STATUS_DUPLICATE
  std::size_t bad_value = 0;                                     // ZELK_STATUS_NOT_ONE_EXPRESSION
  ValueCheck bad_value_check = ValueCheck::OneExpression;        // and why
  std::string message;                                           // ZELK_STATUS_NO_HASH
};
Solution solve(std::span<const ParsedKey> keys, std::span<const std::string_view> values = {},
               ZelkHashKind hash = ZELK_HASH_SIP);

// Appends `key` as a Rust literal expression that evaluates to it: strings
// and characters with escapes for what would not read back as itself or
// not show as itself, negative integers as a negation of their magnitude.
// Byte strings are written `*b".."` when `byte_arrays` is set. Throws
// shared::Panic for a string key that is not UTF-8.
void write_literal(std::string& out, const ParsedKey& key, bool byte_arrays);

// The source of the table expression of `shape` over the keys, placed as
// `state` says, with value(i) the source of entry i's value (`()` for the
// set shapes), naming the types of the hash `hash`.
std::string write_table(ZelkShape shape, bool byte_arrays, std::span<const ParsedKey> keys,
                        std::span<const std::string_view> values, const generator::HashState& state,
                        ZelkHashKind hash = ZELK_HASH_SIP);

}  // namespace zelk::macros::table
