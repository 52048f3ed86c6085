#pragma once

// The search for a hash state over a list of entries: candidate hash keys in
// the fixed sequence, every entry rehashed under each, until one attempt
// places every bucket.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zelk/generator/distinct_encodings.h"
#include "zelk/generator/generator.h"
#include "zelk/generator/hash_state.h"
#include "zelk/generator/seed_sequence.h"
#include "zelk/shared/hash.h"
#include "zelk/shared/panic.h"

namespace zelk::generator {

// Far above what any input with distinct encodings needs (a search rarely
// needs more than a handful); it only makes sure that no input can keep a
// search running without end.
inline constexpr std::size_t MAX_ATTEMPTS = 1000;

// hash_fn(const E&, std::uint64_t key) -> shared::Hashes.
template <class E, class HashFn>
HashState generate_hash_with_hash_fn(std::span<const E> entries, HashFn&& hash_fn) {
  check_entry_count(entries.size());
  Generator generator(entries.size());
  KeySeedSequence seeds;
  std::vector<shared::Hashes> hashes(entries.size());
  for (std::size_t attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
    const std::uint64_t key = seeds.next_key();
    for (std::size_t i = 0; i < entries.size(); ++i) hashes[i] = hash_fn(entries[i], key);
    generator.reset(hashes);
    if (generator.try_generate_hash()) return generator.state(key);
  }
  throw shared::Panic("failed to solve ZELK");
}

template <class E>
HashState generate_hash(std::span<const E> entries) {
  check_entry_count(entries.size());
  check_distinct_encodings(entries);
  return generate_hash_with_hash_fn(entries, [](const E& entry, std::uint64_t key) { return shared::hash(entry, key); });
}

template <class E>
HashState generate_hash(const std::vector<E>& entries) {
  return generate_hash(std::span<const E>(entries));
}

}  // namespace zelk::generator
