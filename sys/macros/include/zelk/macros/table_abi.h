#pragma once

// The C call behind zelk's build-time tables (the crate zelk_build): keys as
// typed values instead of tokens, and the hash state back, so that a build
// script writes the same table as the macros without a macro call. The keys
// go through the macros' own duplicate search and the generator's own
// search; only the writing of the expression is on the caller's side.
//
// Byte format (numbers unsigned little-endian):
//
//   request  = key*
//   key      = kind:u8 then, by kind (the order of ParsedKey's kinds):
//     0 string, 1 byte string   len:u64, bytes     (a string's bytes are UTF-8)
//     2 char                    scalar value:u32
//     3..14 integers            the value at the kind's width (i8 .. usize;
//                               isize and usize 8 bytes, i128 and u128 16)
//     15 bool                   0 or 1:u8
//
//   reply, by status:
//     kZelkTableSolved     key:u64, buckets:u64, (first:u32, second:u32) per
//                          bucket, slots:u64, entry index:u32 per slot
//     kZelkTableDuplicate  first:u64, second:u64   (entry indices, first < second)
//     kZelkTableNoHash     UTF-8 message (no hash key places every key)
//     kZelkTableTooMany    count:u64 (more entries than a table holds)
//     kZelkTablePanic      UTF-8 message (malformed request, internal failure)
//     kZelkTableOutOfMemory  nothing; data is null

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zelk/generator/hash_state.h"
#include "zelk/macros/key.h"

extern "C" {

enum ZelkTableStatus : std::uint32_t {
  kZelkTableSolved = 0,
  kZelkTableDuplicate = 1,
  kZelkTableNoHash = 2,
  kZelkTableTooMany = 3,
  kZelkTablePanic = 4,
  kZelkTableOutOfMemory = 5,
};

struct ZelkTableReply {
  std::uint8_t* data;
  std::size_t len;
  std::uint32_t status;
};

// Checks the keys for duplicates and searches their hash state. Never
// throws. The reply's data belongs to the caller, who hands it back to
// zelk_table_free.
ZelkTableReply zelk_table_solve(const std::uint8_t* request, std::size_t request_len) noexcept;

void zelk_table_free(std::uint8_t* data, std::size_t len) noexcept;

}  // extern "C"

namespace zelk::macros::table {

// The keys of a request, in order. Throws shared::Panic on malformed bytes.
std::vector<ParsedKey> decode_keys(std::span<const std::uint8_t> request);

// The request bytes of `keys`: the reverse of decode_keys, for C++ callers
// and tests.
std::vector<std::uint8_t> encode_keys(std::span<const ParsedKey> keys);

// The reply's status and data for a request, without the C types. Throws
// what decoding and the search throw (shared::Panic, std::bad_alloc).
struct Solution {
  ZelkTableStatus status;
  std::vector<std::uint8_t> data;
};
Solution solve(std::span<const std::uint8_t> request);

}  // namespace zelk::macros::table
