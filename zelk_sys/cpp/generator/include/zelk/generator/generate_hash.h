#pragma once

// The search for a hash state over a list of entries: candidate hash keys in
// the fixed sequence, every entry rehashed under each, until one attempt
// places every bucket.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelk/generator/distinct_encodings.h"
#include "zelk/generator/generator.h"
#include "zelk/generator/hash_state.h"
#include "zelk/generator/seed_sequence.h"
#include "zelk/shared/fast_hash.h"
#include "zelk/shared/hash.h"
#include "zelk/shared/heap_array.h"
#include "zelk/shared/panic.h"
#include "zelk/shared/portable.h"

namespace zelk::generator {

// Far above what any input with distinct encodings needs (a search rarely
// needs more than a handful); it only makes sure that no input can keep a
// search running without end.
inline constexpr std::size_t kMaxAttempts = 1000;

// Why a search ends without a hash state: no candidate key of the sequence
// placed every entry, or two entries have equal encodings, which no key can
// separate. The macros report it as kNoHashMessage.
struct NoHash {};
inline constexpr std::string_view kNoHashMessage = "failed to solve ZELK";

// What a search gives: the hash state, or NoHash.
class [[nodiscard]] SearchResult {
 public:
  SearchResult(HashState state) : state_(std::move(state)) {}
  SearchResult(NoHash) {}
  bool found() const { return state_.has_value(); }
  const HashState& state() const& { return *state_; }
  HashState&& state() && { return std::move(*state_); }

 private:
  std::optional<HashState> state_;
};

namespace detail {

// A sink that only asks the processor to fetch the bytes it is shown. Fed an
// entry a few places ahead of the one being hashed, it lets the key bytes
// arrive while the hash of earlier keys is computed; hashing a large key list
// otherwise waits on memory for most of its time.
struct PrefetchSink {
  void write(const std::uint8_t* data, std::size_t len) const {
    if (len != 0) ZELK_PREFETCH(data);
  }
};

template <class E, class HashFn>
void hash_all(std::span<const E> entries, HashFn& hash_fn, std::uint64_t key, shared::Hashes* out) {
  const std::size_t n = entries.size();
  for (std::size_t i = 0; i < n; ++i) {
    if constexpr (shared::Encodable<E>) {
      using shared::zelk_hash;
      PrefetchSink sink;
      if (i + shared::kPrefetchDistance < n) zelk_hash(entries[i + shared::kPrefetchDistance], sink);
    }
    out[i] = hash_fn(entries[i], key);
  }
}

// The search loop. before_search sees the generator set up for the first
// candidate, buckets assigned, before any placement is tried; it ends the
// search without a hash by returning false.
template <class E, class HashFn, class BeforeSearch>
SearchResult search(std::span<const E> entries, HashFn& hash_fn, HashPolicy policy, BeforeSearch&& before_search) {
  check_entry_count(entries.size());
  KeySeedSequence seeds;
  // Uninitialised: every attempt writes all words before they are read.
  const shared::HeapArray<shared::Hashes> hashes(entries.size());
  Generator generator(entries.size(), policy);
  for (std::size_t attempt = 1;; ++attempt) {
    const std::uint64_t key = seeds.next_key();
    hash_all(entries, hash_fn, key, hashes.get());
    generator.reset(std::span<const shared::Hashes>(hashes.get(), entries.size()));
    if (attempt == 1 && !before_search(generator)) break;
    if (generator.try_generate_hash()) return generator.state(key);
    if (attempt == kMaxAttempts) break;
  }
  return NoHash{};
}

// The state, or the panic of a search without one.
inline HashState found_or_panic(SearchResult result) {
  if (!result.found()) throw shared::Panic(std::string(kNoHashMessage));
  return std::move(result).state();
}

}  // namespace detail

// hash_fn(const E&, std::uint64_t key) -> shared::Hashes. Throws
// shared::Panic (kNoHashMessage) when no candidate places every entry.
template <class E, class HashFn>
HashState generate_hash_with_hash_fn(std::span<const E> entries, HashFn&& hash_fn) {
  return detail::found_or_panic(detail::search(entries, hash_fn, HashPolicy::sip, [](Generator&) { return true; }));
}

// The search over the entries' own hashes, under the policy's hash. Entries
// whose encodings are equal end it before any placement is tried. Both
// hashes are functions of the encoding alone, so only entries with equal
// words under the first candidate can have equal encodings, and the check
// needs no pass over the keys beyond the hashing of that attempt.
template <class E>
SearchResult search_hash(std::span<const E> entries, HashPolicy policy = HashPolicy::sip) {
  const auto encodings_differ = [&](Generator& generator) {
    return distinct_encodings(entries, generator.equal_word_groups());
  };
  // One search for both hashes, which picks the hash per key: the branch is
  // the same for every key of a search, and a second instantiation of the
  // search would cost every cold build of the core more than it saves.
  auto hash_fn = [policy](const E& entry, std::uint64_t key) {
    return policy == HashPolicy::fast ? shared::fast_hash(entry, key) : shared::hash(entry, key);
  };
  return detail::search(entries, hash_fn, policy, encodings_differ);
}

template <class E>
SearchResult search_hash(const std::vector<E>& entries, HashPolicy policy = HashPolicy::sip) {
  return search_hash(std::span<const E>(entries), policy);
}

// search_hash's state; throws shared::Panic (kNoHashMessage) where it has
// none.
template <class E>
HashState generate_hash(std::span<const E> entries, HashPolicy policy = HashPolicy::sip) {
  return detail::found_or_panic(search_hash(entries, policy));
}

template <class E>
HashState generate_hash(const std::vector<E>& entries, HashPolicy policy = HashPolicy::sip) {
  return generate_hash(std::span<const E>(entries), policy);
}

}  // namespace zelk::generator
