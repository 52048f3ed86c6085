#pragma once

// A key's three 32-bit words under a hash key, and the slot arithmetic: the
// contract that the emitted tables and the runtime crate's lookups share.

#include <cstdint>

#include "zelk/shared/encoding.h"
#include "zelk/shared/siphash.h"

namespace zelk::shared {

struct Hashes {
  std::uint32_t selector;  // picks the bucket
  std::uint32_t factor;    // multiplies the first displacement
  std::uint32_t addend;    // added to the displaced slot
  friend bool operator==(const Hashes&, const Hashes&) = default;
};

// SipHash-1-3 (k0 = 0, k1 = key) over the value's encoding, split into words.
template <class T>
Hashes hash(const T& value, std::uint64_t key) {
  SipHasher13 hasher(0, key);
  zelk_hash(value, hasher);
  const SipHash128 out = hasher.finish();
  return {static_cast<std::uint32_t>(out.h1 >> 32), static_cast<std::uint32_t>(out.h1),
          static_cast<std::uint32_t>(out.h2)};
}

// second + factor * first + addend, wrapping at 2^32; the caller reduces it
// modulo the table length.
constexpr std::uint32_t displace(std::uint32_t factor, std::uint32_t addend, std::uint32_t first,
                                 std::uint32_t second) {
  return second + factor * first + addend;
}

}  // namespace zelk::shared
