#pragma once

// Keys whose encodings are byte-for-byte equal get equal words under every
// hash key, so no search can separate them; they are found up front.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zelk/shared/encoding.h"

namespace zelk::generator {

// The encodings of a list of values, back to back: value i is
// bytes[ends[i - 1] .. ends[i]) (from 0 for i = 0).
struct Encodings {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> ends;
  void write(const std::uint8_t* data, std::size_t len) { bytes.insert(bytes.end(), data, data + len); }
};

// Panics with "failed to solve ZELK" if two encodings are equal.
void check_distinct_encodings(const Encodings& encodings);

template <class E>
void check_distinct_encodings(std::span<const E> entries) {
  using shared::zelk_hash;
  Encodings encodings;
  encodings.ends.reserve(entries.size());
  for (const E& entry : entries) {
    zelk_hash(entry, encodings);
    encodings.ends.push_back(encodings.bytes.size());
  }
  check_distinct_encodings(encodings);
}

}  // namespace zelk::generator
