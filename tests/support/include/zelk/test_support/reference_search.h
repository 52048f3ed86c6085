#pragma once

// The hash-state search written as plainly as possible, loop for loop: every
// displacement pair in order, generation marks for the keys of one pair. It
// is slow (quadratic in the table length per bucket at worst) and serves as
// the oracle that the fast Generator must match bit for bit.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "zelk/generator/generate_hash.h"

namespace zelk::generator::reference {

class ReferenceGenerator {
 public:
  explicit ReferenceGenerator(std::size_t n) : map_(n), marks_(n, 0) {
    hashes_.reserve(n);
    const std::size_t bucket_count = (n + kKeysPerBucket - 1) / kKeysPerBucket;
    for (std::size_t i = 0; i < bucket_count; ++i) buckets_.push_back(Bucket{i, {}});
    disps_.assign(bucket_count, {0, 0});
  }

  void reset(std::span<const shared::Hashes> hashes) {
    for (Bucket& b : buckets_) b.keys.clear();
    std::sort(buckets_.begin(), buckets_.end(), [](const Bucket& a, const Bucket& b) { return a.index < b.index; });
    std::fill(disps_.begin(), disps_.end(), std::pair<std::uint32_t, std::uint32_t>{0, 0});
    std::fill(map_.begin(), map_.end(), std::nullopt);
    std::fill(marks_.begin(), marks_.end(), 0);
    hashes_.assign(hashes.begin(), hashes.end());
  }

  bool try_generate_hash() {
    const auto bucket_count = static_cast<std::uint32_t>(buckets_.size());
    for (std::size_t i = 0; i < hashes_.size(); ++i) buckets_[hashes_[i].selector % bucket_count].keys.push_back(i);
    // Largest first, equal sizes in bucket-number order: the stable sort of
    // buckets that reset left in that order. std::sort with the number as tie
    // break, because libstdc++'s stable_sort uses get_temporary_buffer, which
    // newer clang flags as deprecated.
    std::sort(buckets_.begin(), buckets_.end(), [](const Bucket& a, const Bucket& b) {
      return a.keys.size() != b.keys.size() ? a.keys.size() > b.keys.size() : a.index < b.index;
    });
    const auto n = static_cast<std::uint32_t>(map_.size());
    std::uint64_t generation = 0;
    std::vector<std::pair<std::uint32_t, std::size_t>> pending;
    for (const Bucket& bucket : buckets_) {
      bool placed = false;
      for (std::uint32_t first = 0; first < n && !placed; ++first) {
        for (std::uint32_t second = 0; second < n && !placed; ++second) {
          pending.clear();
          ++generation;
          bool ok = true;
          for (std::size_t k : bucket.keys) {
            const std::uint32_t slot = shared::displace(hashes_[k].factor, hashes_[k].addend, first, second) % n;
            if (map_[slot] || marks_[slot] == generation) {
              ok = false;
              break;
            }
            marks_[slot] = generation;
            pending.emplace_back(slot, k);
          }
          if (!ok) continue;
          disps_[bucket.index] = {first, second};
          for (auto [slot, k] : pending) map_[slot] = k;
          placed = true;
        }
      }
      // A bucket without keys has no pair to try only when n is 0, where
      // there are no buckets at all.
      if (!placed) return false;
    }
    return true;
  }

  HashState state(std::uint64_t key) const {
    HashState s{key, disps_, {}};
    for (const auto& slot : map_) s.map.push_back(*slot);
    return s;
  }

 private:
  std::vector<shared::Hashes> hashes_;
  std::vector<Bucket> buckets_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> disps_;
  std::vector<std::optional<std::size_t>> map_;
  std::vector<std::uint64_t> marks_;
};

// The search loop over candidate keys, with the plain generator; reports the
// number of attempts through `attempts` when given.
template <class E, class HashFn>
HashState generate_hash_with_hash_fn(std::span<const E> entries, HashFn&& hash_fn, std::size_t* attempts = nullptr) {
  ReferenceGenerator generator(entries.size());
  KeySeedSequence seeds;
  std::vector<shared::Hashes> hashes(entries.size());
  for (std::size_t attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::uint64_t key = seeds.next_key();
    for (std::size_t i = 0; i < entries.size(); ++i) hashes[i] = hash_fn(entries[i], key);
    generator.reset(hashes);
    if (generator.try_generate_hash()) {
      if (attempts) *attempts = attempt;
      return generator.state(key);
    }
  }
  throw shared::Panic("failed to solve ZELK");
}

template <class E>
HashState generate_hash(std::span<const E> entries, std::size_t* attempts = nullptr) {
  return generate_hash_with_hash_fn(
      entries, [](const E& e, std::uint64_t key) { return shared::hash(e, key); }, attempts);
}

}  // namespace zelk::generator::reference
