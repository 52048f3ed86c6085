#pragma once

// Keys whose encodings are byte-for-byte equal get equal words under every
// hash key, so no search can separate them. Equal encodings give equal words,
// so the entries with equal words under the first candidate
// (Generator::equal_word_groups) are the only ones that need their bytes
// compared.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zelk/shared/encoding.h"

namespace zelk::generator {

// Whether the entries of each group have encodings that differ: false when
// two of one group are equal.
template <class E>
bool distinct_encodings(std::span<const E> entries, const std::vector<std::vector<std::size_t>>& groups) {
  using shared::zelk_hash;
  for (const std::vector<std::size_t>& group : groups) {
    std::vector<std::vector<std::uint8_t>> encodings;
    for (std::size_t i : group) {
      shared::ByteCollector bytes;
      zelk_hash(entries[i], bytes);
      encodings.push_back(std::move(bytes.bytes));
    }
    // A group is almost always two entries with one encoding.
    for (std::size_t a = 1; a < encodings.size(); ++a)
      for (std::size_t b = 0; b < a; ++b)
        if (encodings[a] == encodings[b]) return false;
  }
  return true;
}

}  // namespace zelk::generator
