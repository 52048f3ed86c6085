#pragma once

// The byte form of a build-time table (a blob), which the runtime's
// zelk::blob types read in place: the table that the macros and the source
// form compute for the same entries (hash key, displacements, slot order),
// as bytes. The layout is written out once, in the runtime crate's
// zelk_core/src/blob/format.md; its numbers are in zelk/shared/vocabulary.h.
//
// A request for it is zelk_table_build's (table_abi.h) with the flag
// ZELK_FLAG_BLOB, for every shape; its values are data, not
// source, and table_abi.cpp decodes them into Values.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zelk/generator/hash_state.h"
#include "zelk/macros/key.h"
#include "zelk/shared/vocabulary.h"

namespace zelk::macros::blob {

// The kinds of a blob and the values of its entries.
struct Values {
  KeyKind key_kind = KeyKind::String;
  std::size_t array_len = 0;
  std::optional<KeyKind> value_kind;  // nothing for a set
  std::vector<ParsedKey> values;
};

// The blob, or the byte count of the keys' or the values' area when it
// exceeds what the blob's 32-bit offsets address.
struct Written {
  std::vector<std::uint8_t> bytes;
  std::uint64_t too_large = 0;
};

// The blob of `shape` over the keys, placed as `state`
// says, with the kinds and values of `values`. Byte-string keys are arrays
// when `byte_arrays` is set. Throws shared::Panic for keys or values of
// another kind than `values` gives, or a shape that does not match it. The
// ordered shapes hold an index from each slot to its entry, and their
// records in the order of the entries. The header records `hash`, the hash
// that `state` was searched under.
Written write_blob(ZelkShape shape, bool byte_arrays, std::span<const ParsedKey> keys, const Values& values,
                   const generator::HashState& state, ZelkHashKind hash = ZELK_HASH_SIP);

}  // namespace zelk::macros::blob
