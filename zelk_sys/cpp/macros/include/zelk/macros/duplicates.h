#pragma once

// The search for a key written twice, shared by the macros' duplicate check
// and the build-time table interface, so that both agree on which keys are
// the same (ParsedKey's equality: same kind, same value).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "zelk/macros/key.h"
#include "zelk/shared/portable.h"

namespace zelk::macros {

// Hash of kind and value together, agreeing with ParsedKey's equality. It
// serves only the duplicate search, never the table.
std::uint64_t identity_hash(const ParsedKey& key);

struct DuplicatePair {
  std::size_t first;   // the earlier entry
  std::size_t second;  // the first entry whose key equals an earlier one
};

// The first entry (in order) whose key equals an earlier entry's, with that
// earlier entry; nothing when all n keys differ. key_at(i) gives entry i's
// key, which must stay in place for the call. n must be below 2^32.
template <class KeyAt>
std::optional<DuplicatePair> find_duplicate(std::size_t n, KeyAt&& key_at) {
  // An open-addressing set of the keys, at most half full: one insertion per
  // entry, no key copied. A slot holds the entry's index and a part of its
  // hash, which spares most comparisons of the keys.
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t index = 0;  // entry index + 1; 0 when empty
  };
  std::size_t capacity = 8;
  while (capacity < 2 * n) capacity *= 2;
  const std::size_t mask = capacity - 1;
  std::vector<Slot> seen(capacity);
  // A large table is visited at random: each key is hashed a few entries
  // ahead of its insertion and its slot fetched meanwhile.
  constexpr std::size_t kAhead = 16;
  std::uint64_t ahead[kAhead];
  auto hash_ahead = [&](std::size_t i) {
    const std::uint64_t hash = identity_hash(key_at(i));
    ZELK_PREFETCH(&seen[static_cast<std::size_t>(hash) & mask]);
    ahead[i % kAhead] = hash;
  };
  for (std::size_t i = 0; i < std::min(kAhead, n); ++i) hash_ahead(i);
  for (std::size_t i = 0; i < n; ++i) {
    const ParsedKey& key = key_at(i);
    const std::uint64_t hash = ahead[i % kAhead];
    if (i + kAhead < n) hash_ahead(i + kAhead);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    std::size_t slot = static_cast<std::size_t>(hash) & mask;
    for (; seen[slot].index != 0; slot = (slot + 1) & mask) {
      if (seen[slot].tag == tag && key_at(seen[slot].index - 1) == key) {
        return DuplicatePair{seen[slot].index - 1, i};
      }
    }
    seen[slot] = Slot{tag, static_cast<std::uint32_t>(i + 1)};
  }
  return std::nullopt;
}

}  // namespace zelk::macros
