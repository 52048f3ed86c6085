#pragma once

// Keys whose encodings are byte-for-byte equal get equal words under every
// hash key, so no search can separate them; they are found up front, in one
// pass over the encodings: each is reduced to a 64-bit fingerprint, and only
// entries with equal fingerprints are compared byte for byte.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zelk/shared/encoding.h"
#include "zelk/shared/panic.h"
#include "zelk/shared/siphash.h"

namespace zelk::generator {

// The indices of equal fingerprints, one ascending group per value that
// occurs more than once; usually there are none.
std::vector<std::vector<std::size_t>> equal_fingerprints(std::span<const std::uint64_t> fingerprints);

// Panics with "failed to solve ZELK" if two entries have equal encodings,
// given fingerprints that are equal for equal encodings (fingerprints[i] is
// entry i's).
template <class E>
void check_distinct_encodings(std::span<const E> entries, std::span<const std::uint64_t> fingerprints) {
  using shared::zelk_hash;
  for (const std::vector<std::size_t>& group : equal_fingerprints(fingerprints)) {
    std::vector<std::vector<std::uint8_t>> encodings;
    for (std::size_t i : group) {
      shared::ByteCollector bytes;
      zelk_hash(entries[i], bytes);
      encodings.push_back(std::move(bytes.bytes));
    }
    // A group is almost always two entries with one encoding.
    for (std::size_t a = 1; a < encodings.size(); ++a)
      for (std::size_t b = 0; b < a; ++b)
        if (encodings[a] == encodings[b]) throw shared::Panic("failed to solve ZELK");
  }
}

// The same with fingerprints of its own: keyed SipHash of each encoding.
template <class E>
void check_distinct_encodings(std::span<const E> entries) {
  using shared::zelk_hash;
  std::vector<std::uint64_t> fingerprints(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    shared::SipHasher13 hasher(0x7a656c6b2d646973ULL, 0x74696e6374000000ULL);
    zelk_hash(entries[i], hasher);
    fingerprints[i] = hasher.finish().h1;
  }
  check_distinct_encodings(entries, std::span<const std::uint64_t>(fingerprints));
}

}  // namespace zelk::generator
