#pragma once

// One attempt of the hash-and-displace search under one set of key words:
// keys go to buckets by their selector, and each bucket, largest first, takes
// the first displacement pair (first, second) in lexicographic order that
// sends all its keys to distinct free slots. The table has one slot per key.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "zelk/generator/fast_mod.h"
#include "zelk/generator/free_slots.h"
#include "zelk/generator/hash_state.h"
#include "zelk/shared/fast_hash.h"
#include "zelk/shared/hash.h"
#include "zelk/shared/heap_array.h"

namespace zelk::generator {

inline constexpr std::size_t kKeysPerBucket = 5;

// The keys (entry indices, ascending) whose selector fell into bucket `index`.
// The Generator keeps all buckets packed in one array instead; this is the
// plain form, as the reference search in the tests uses it.
struct Bucket {
  std::size_t index = 0;
  std::vector<std::size_t> keys;
};

// The two hashes of the tables: the SipHash contract, whose bucket is the
// selector's remainder, and the fast hash, whose bucket is the high half of
// selector x buckets. Their slots are taken alike.
enum class HashPolicy : std::uint8_t { sip, fast };

// Panics unless n entries fit the 32-bit slot arithmetic (n <= ZELK_MAX_ENTRIES,
// zelk/shared/vocabulary.h).
void check_entry_count(std::size_t n);

class Generator {
 public:
  // A slot of map() that holds no entry.
  static constexpr std::size_t kEmpty = SIZE_MAX;

  // Working state for n entries (n < 2^32, else it panics); allocated once
  // and reused by every attempt.
  explicit Generator(std::size_t n, HashPolicy policy = HashPolicy::sip);

  // Prepares an attempt with the n words of the entries, in entry order.
  void reset(std::span<const shared::Hashes> hashes);

  // Runs the attempt: true when every bucket was placed.
  bool try_generate_hash();

  // The first steps of an attempt, on their own: keys into buckets, buckets
  // into placement order. try_generate_hash does them itself unless they
  // were done since the last reset.
  void assign_buckets();

  // Groups (of two or more, ascending) of entries whose three words are all
  // equal; they share a bucket, so they are found bucket by bucket. Usually
  // empty. Asked between reset and try_generate_hash; assigns the buckets
  // first if needed.
  std::vector<std::vector<std::size_t>> equal_word_groups();

  std::size_t size() const { return n_; }
  std::size_t bucket_count() const { return disps_.size(); }
  // Per bucket, by number: its pair; (0, 0) for one not (yet) placed.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& disps() const { return disps_; }
  // Per slot: the entry placed there, or kEmpty.
  std::vector<std::size_t> map() const;

  // The result after a successful attempt under hash key `key`.
  HashState state(std::uint64_t key) const;

 private:
  struct Placed {  // a key's words, copied next to its bucket's other keys
    std::uint32_t factor;
    std::uint32_t addend;
    std::uint32_t entry;
    std::uint32_t slot;  // once its bucket is placed; the selector before
  };

  static constexpr std::uint32_t kNone = UINT32_MAX;

  std::uint32_t bucket_of(std::uint32_t selector) const {
    return policy_ == HashPolicy::fast ? shared::fast_bucket(selector, mod_buckets_.divisor()) : mod_buckets_(selector);
  }

  bool place(std::uint32_t bucket, std::span<Placed> keys);
  std::uint32_t next_mark();
  bool distinct(std::span<const std::uint32_t> offsets);
  bool distinct_bases(std::size_t k);
  bool fixed_collision(std::span<const Placed> keys, std::uint32_t first);
  std::uint32_t find_second(std::span<const std::uint32_t> offsets, std::uint32_t lo, std::uint32_t hi) const;
  void commit(std::uint32_t bucket, std::span<Placed> keys, std::uint32_t first, std::uint32_t second,
              std::span<const std::uint32_t> offsets);

  HashPolicy policy_;
  std::uint32_t n_ = 0;
  FastMod mod_n_;
  FastMod mod_buckets_;
  std::uint32_t wrap_drop_ = 0;                 // 2^32 mod n: how far a slot moves back when x passes 2^32
  shared::HeapArray<Placed> staged_;            // the words of reset, grouped by runs of buckets
  std::vector<std::uint32_t> partition_start_;  // per run of buckets: where it begins in staged_
  std::uint32_t largest_ = 0;                   // keys in the fullest bucket
  std::vector<std::uint32_t> bucket_size_;      // per bucket
  std::vector<std::uint32_t> bucket_start_;     // per bucket: where its keys begin in keys_
  std::vector<std::uint32_t> size_count_;       // scratch of the counting sort by size
  std::vector<std::uint32_t> order_;            // buckets with keys, in placement order
  std::vector<std::uint32_t> order_size_;       // their sizes, in the same order
  shared::HeapArray<Placed> keys_;              // keys grouped by bucket, in placement order
  std::size_t placed_ = 0;                      // keys_[0 .. placed_) have their slot
  bool assigned_ = false;                       // buckets assigned since the last reset
  // Scratch of one bucket: x = factor * first + addend per key, x mod n,
  // the offsets of one range of seconds, and where the ranges end.
  std::vector<std::uint32_t> x_, base_, offsets_, limits_;
  // Per slot, the last check of a large bucket's offsets that met it there:
  // a repeat shows as soon as the second key reaches the slot, long before
  // all keys of a bucket too large for its table are looked at.
  std::vector<std::uint32_t> seen_;
  std::uint32_t seen_generation_ = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> disps_;
  FreeSlots free_;
};

}  // namespace zelk::generator
