#include "zelk/generator/generator.h"

#include <algorithm>
#include <bit>
#include <string>
#include <tuple>

#include "zelk/shared/panic.h"
#include "zelk/shared/vocabulary.h"

namespace zelk::generator {

void check_entry_count(std::size_t n) {
  if (n > ZELK_MAX_ENTRIES) {
    throw shared::Panic("zelk: " + std::to_string(n) + " entries do not fit a table; at most " +
                        std::to_string(ZELK_MAX_ENTRIES) + " (2^32 - 1) are supported");
  }
}

namespace {
// Buckets per partition of the two-step grouping in reset and assign_buckets.
constexpr std::uint32_t kPartition = 256;
}  // namespace

Generator::Generator(std::size_t n, HashPolicy policy) : policy_(policy) {
  check_entry_count(n);
  n_ = static_cast<std::uint32_t>(n);
  const auto buckets = static_cast<std::uint32_t>((n + kKeysPerBucket - 1) / kKeysPerBucket);
  mod_n_ = FastMod(n_);
  mod_buckets_ = FastMod(buckets);
  wrap_drop_ = n_ == 0 ? 0 : static_cast<std::uint32_t>((std::uint64_t{1} << 32) % n_);
  // Left uninitialised: every attempt writes all n before reading any.
  staged_.reset(n);
  bucket_start_.resize(buckets);
  bucket_size_.resize(buckets);
  partition_start_.resize(buckets / kPartition + 1);
  order_.reserve(buckets);
  keys_.reset(n);
  disps_.assign(buckets, {0, 0});
  free_.reset(n_);
}

// Grouping the keys by bucket is a random permutation of the key list; done
// in one step, every key's write misses the cache once the list outgrows it.
// It is done in two: here the words are copied out grouped by runs of
// kPartition consecutive buckets (a few hundred write streams), and
// assign_buckets moves each run into place, where its buckets' keys land in
// a handful of nearby ranges.
void Generator::reset(std::span<const shared::Hashes> hashes) {
  if (hashes.size() != n_) throw shared::Panic("zelk: generator reset with the words of a different entry count");
  std::fill(disps_.begin(), disps_.end(), std::pair<std::uint32_t, std::uint32_t>{0, 0});
  placed_ = 0;
  assigned_ = false;
  free_.reset(n_);
  std::fill(bucket_size_.begin(), bucket_size_.end(), 0);
  std::fill(partition_start_.begin(), partition_start_.end(), 0);
  largest_ = 0;
  for (const shared::Hashes& h : hashes) {
    const std::uint32_t b = bucket_of(h.selector);
    largest_ = std::max(largest_, ++bucket_size_[b]);
    ++partition_start_[b / kPartition];
  }
  std::uint32_t position = 0;
  for (auto& start : partition_start_) position += std::exchange(start, position);
  for (std::uint32_t i = 0; i < n_; ++i) {
    const shared::Hashes& h = hashes[i];
    staged_[partition_start_[bucket_of(h.selector) / kPartition]++] = Placed{h.factor, h.addend, i, h.selector};
  }
}

void Generator::assign_buckets() {
  const std::size_t buckets = disps_.size();
  const std::uint32_t largest = largest_;
  // Largest first, equal sizes by ascending bucket number: a stable counting
  // sort by size. Buckets without keys keep (0, 0) and need no placing.
  size_count_.assign(static_cast<std::size_t>(largest) + 1, 0);  // by rank: largest - size
  std::size_t empty = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    ++size_count_[largest - bucket_size_[b]];
    empty += bucket_size_[b] == 0;
  }
  std::uint32_t position = 0;
  for (auto& count : size_count_) position += std::exchange(count, position);
  order_.resize(buckets);
  order_size_.resize(buckets);
  for (std::uint32_t b = 0; b < buckets; ++b) {
    const std::uint32_t at = size_count_[largest - bucket_size_[b]]++;
    order_[at] = b;
    order_size_[at] = bucket_size_[b];
  }
  order_.resize(buckets - empty);
  order_size_.resize(buckets - empty);
  // The keys of each bucket, in ascending entry order (each run holds them
  // so), at consecutive places in placement order.
  std::uint32_t start = 0;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    bucket_start_[order_[i]] = start;
    start += order_size_[i];
  }
  for (const Placed& key : std::span<const Placed>(staged_.get(), n_))
    keys_[bucket_start_[bucket_of(key.slot)]++] = key;
  assigned_ = true;
}

bool Generator::try_generate_hash() {
  if (!assigned_) assign_buckets();
  assigned_ = false;
  std::uint32_t start = 0;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const std::uint32_t size = order_size_[i];
    if (!place(order_[i], std::span<Placed>(keys_.get() + start, size))) return false;
    start += size;
  }
  return true;
}

std::vector<std::vector<std::size_t>> Generator::equal_word_groups() {
  if (!assigned_) assign_buckets();
  std::vector<std::vector<std::size_t>> groups;
  std::uint32_t start = 0;
  for (const std::uint32_t size : order_size_) {
    const std::span<const Placed> keys(keys_.get() + start, size);
    start += size;
    if (keys.size() > 32) {
      // Rare (a bucket this large); sort to stay clear of quadratic work.
      std::vector<Placed> sorted(keys.begin(), keys.end());
      const auto words = [](const Placed& x) { return std::tie(x.slot, x.factor, x.addend); };
      std::sort(sorted.begin(), sorted.end(), [&](const Placed& x, const Placed& y) {
        return std::tie(x.slot, x.factor, x.addend, x.entry) < std::tie(y.slot, y.factor, y.addend, y.entry);
      });
      for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i + 1;
        while (j < sorted.size() && words(sorted[j]) == words(sorted[i])) ++j;
        if (j - i > 1) {
          groups.emplace_back();
          for (std::size_t m = i; m < j; ++m) groups.back().push_back(sorted[m].entry);
        }
        i = j;
      }
      continue;
    }
    std::uint32_t grouped = 0;  // bit i: key i of the bucket is in a group
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (grouped >> i & 1) continue;
      for (std::size_t j = i + 1; j < keys.size(); ++j) {
        if ((grouped >> j & 1) || keys[j].factor != keys[i].factor || keys[j].addend != keys[i].addend) continue;
        if (keys[j].slot != keys[i].slot) continue;  // the selectors, until placed
        if (!(grouped >> i & 1)) groups.push_back({keys[i].entry});
        grouped |= (std::uint32_t{1} << i) | (std::uint32_t{1} << j);
        groups.back().push_back(keys[j].entry);
      }
    }
  }
  return groups;
}

// Buckets with more keys than this check their offsets against seen_.
constexpr std::size_t kSmallBucket = 32;

// A mark of seen_ that no slot holds yet. The marks are set up the first
// time a large bucket is placed, and cleared only when they run out.
std::uint32_t Generator::next_mark() {
  if (seen_.empty() || ++seen_generation_ == 0) {
    seen_.assign(n_, 0);
    seen_generation_ = 1;
  }
  return seen_generation_;
}

// True when no two of the offsets (slots, below n) are equal.
bool Generator::distinct(std::span<const std::uint32_t> offsets) {
  if (offsets.size() <= kSmallBucket) {
    for (std::size_t i = 1; i < offsets.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (offsets[i] == offsets[j]) return false;
    return true;
  }
  const std::uint32_t mark = next_mark();
  for (const std::uint32_t o : offsets) {
    if (seen_[o] == mark) return false;
    seen_[o] = mark;
  }
  return true;
}

// base_[j] = x_[j] mod n for the k keys, and whether they are distinct. A
// large bucket stops at the first repeat and leaves base_ partly written.
bool Generator::distinct_bases(std::size_t k) {
  if (k <= kSmallBucket) {
    for (std::size_t j = 0; j < k; ++j) base_[j] = mod_n_(x_[j]);
    return distinct(std::span<const std::uint32_t>(base_.data(), k));
  }
  const std::uint32_t mark = next_mark();
  for (std::size_t j = 0; j < k; ++j) {
    const std::uint32_t b = mod_n_(x_[j]);
    if (seen_[b] == mark) return false;
    seen_[b] = mark;
    base_[j] = b;
  }
  return true;
}

// True when two keys land on the same slot under `first` for every second:
// both stay below 2^32 for every second (so their slots are their offsets
// slid along), and their offsets are equal. Then no second works, whatever
// the other keys do, and the first needs no further look. A large bucket
// that cannot be placed meets such a pair after about sqrt(n) of its keys
// for nearly every first, which makes trying all n firsts affordable.
bool Generator::fixed_collision(std::span<const Placed> keys, std::uint32_t first) {
  const std::uint32_t mark = next_mark();
  const std::uint64_t n = n_;
  for (const Placed& key : keys) {
    const std::uint32_t x = key.factor * first + key.addend;
    if (x + (n - 1) > UINT32_MAX) continue;  // it moves when it passes 2^32
    const std::uint32_t b = mod_n_(x);
    if (seen_[b] == mark) return true;
    seen_[b] = mark;
  }
  return false;
}

// The pairs are tried in the order (first, second) = (0, 0), (0, 1), ...:
// for each first, the smallest second that works. For a fixed first, key j
// lands on ((x_j + second) mod 2^32) mod n with x_j = factor * first + addend.
// As long as x_j + second does not pass 2^32 that is (o_j + second) mod n with
// o_j = x_j mod n, so the bucket is a pattern of offsets slid along the table;
// from the second where it passes 2^32 on, o_j drops by 2^32 mod n. The
// seconds 0 .. n - 1 thus split into at most one range per key more, each with
// fixed offsets, in which the keys are distinct exactly when their offsets are.
bool Generator::place(std::uint32_t bucket, std::span<Placed> keys) {
  const std::size_t k = keys.size();
  const std::uint64_t n = n_;
  x_.resize(k);
  base_.resize(k);
  offsets_.resize(k);
  for (std::size_t j = 0; j < k; ++j) x_[j] = keys[j].addend;

  for (std::uint64_t first = 0; first < n; ++first) {
    const auto f = static_cast<std::uint32_t>(first);
    if (k > kSmallBucket) {
      if (fixed_collision(keys, f)) continue;
      for (std::size_t j = 0; j < k; ++j) x_[j] = keys[j].factor * f + keys[j].addend;
    }
    bool wraps = false;
    for (std::size_t j = 0; j < k; ++j) wraps |= x_[j] + (n - 1) > UINT32_MAX;
    std::uint32_t second = kNone;
    if (!wraps) {
      if (distinct_bases(k)) second = find_second(base_, 0, n_);
      if (second != kNone) {
        commit(bucket, keys, static_cast<std::uint32_t>(first), second, base_);
        return true;
      }
    } else {
      for (std::size_t j = 0; j < k; ++j) base_[j] = mod_n_(x_[j]);
      // Range limits: the seconds at which some key passes 2^32.
      limits_.clear();
      for (std::size_t j = 0; j < k; ++j)
        if (x_[j] + (n - 1) > UINT32_MAX)
          limits_.push_back(static_cast<std::uint32_t>((std::uint64_t{1} << 32) - x_[j]));
      std::sort(limits_.begin(), limits_.end());
      limits_.erase(std::unique(limits_.begin(), limits_.end()), limits_.end());
      limits_.push_back(n_);
      std::uint32_t lo = 0;
      for (std::uint32_t hi : limits_) {
        if (lo < hi) {
          for (std::size_t j = 0; j < k; ++j) {
            const bool passed = x_[j] + std::uint64_t{lo} > UINT32_MAX;
            offsets_[j] = passed ? static_cast<std::uint32_t>((base_[j] + n - wrap_drop_) % n) : base_[j];
          }
          if (distinct(offsets_)) second = find_second(offsets_, lo, hi);
          if (second != kNone) {
            commit(bucket, keys, static_cast<std::uint32_t>(first), second, offsets_);
            return true;
          }
        }
        lo = hi;
      }
    }
    if (k <= kSmallBucket)
      for (std::size_t j = 0; j < k; ++j) x_[j] += keys[j].factor;
  }
  return false;
}

namespace {

// The search of find_second below, for a fixed count of keys (0: any), so
// that small buckets run with their key loop unrolled.
template <std::size_t K>
std::uint32_t find_second_for(const FreeSlots& free, std::uint64_t n, std::span<const std::uint32_t> offsets,
                              std::uint32_t lo, std::uint32_t hi) {
  constexpr std::uint32_t kNone = UINT32_MAX;
  const std::size_t k = K == 0 ? offsets.size() : K;
  std::uint32_t cur = lo;
  while (cur < hi) {
    std::uint64_t p = std::uint64_t{offsets[0]} + cur;
    if (p >= n) p -= n;
    std::uint64_t s = cur;
    std::uint64_t acc = free.window(static_cast<std::uint32_t>(p));
    if (acc == 0) {
      // The first key finds no free slot in the next 64 seconds: jump.
      std::uint32_t q = free.find_next(static_cast<std::uint32_t>(p));
      std::uint64_t delta;
      if (q != FreeSlots::kNone) {
        delta = q - p;
      } else {
        q = free.find_next(0);
        if (q == FreeSlots::kNone) return kNone;
        delta = std::uint64_t{q} + n - p;
      }
      s = cur + delta;
      if (s >= hi) return kNone;
      acc = free.window(q);
    }
    // No early exit: the loads of a small bucket's windows then overlap.
    for (std::size_t j = 1; j < k; ++j) {
      std::uint64_t pj = std::uint64_t{offsets[j]} + s;
      if (pj >= n) pj -= n;
      acc &= free.window(static_cast<std::uint32_t>(pj));
    }
    if (hi - s < 64) acc &= (std::uint64_t{1} << (hi - s)) - 1;
    if (acc != 0) return static_cast<std::uint32_t>(s + static_cast<unsigned>(std::countr_zero(acc)));
    if (hi - s <= 64) return kNone;
    cur = static_cast<std::uint32_t>(s + 64);
  }
  return kNone;
}

}  // namespace

// The smallest second in [lo, hi) at which every slot (offset + second) mod n
// is free, or kNone. Tests 64 seconds at once by intersecting the free-slot
// windows of all keys; when the first key has no free slot among them, jumps
// to the next second at which it has one.
std::uint32_t Generator::find_second(std::span<const std::uint32_t> offsets, std::uint32_t lo, std::uint32_t hi) const {
  switch (offsets.size()) {
    case 1: return find_second_for<1>(free_, n_, offsets, lo, hi);
    case 2: return find_second_for<2>(free_, n_, offsets, lo, hi);
    case 3: return find_second_for<3>(free_, n_, offsets, lo, hi);
    case 4: return find_second_for<4>(free_, n_, offsets, lo, hi);
    case 5: return find_second_for<5>(free_, n_, offsets, lo, hi);
    case 6: return find_second_for<6>(free_, n_, offsets, lo, hi);
    default: return find_second_for<0>(free_, n_, offsets, lo, hi);
  }
}

void Generator::commit(std::uint32_t bucket, std::span<Placed> keys, std::uint32_t first, std::uint32_t second,
                       std::span<const std::uint32_t> offsets) {
  disps_[bucket] = {first, second};
  for (std::size_t j = 0; j < keys.size(); ++j) {
    std::uint64_t slot = std::uint64_t{offsets[j]} + second;
    if (slot >= n_) slot -= n_;
    keys[j].slot = static_cast<std::uint32_t>(slot);
    free_.occupy(static_cast<std::uint32_t>(slot));
  }
  placed_ += keys.size();
}

// Slots are kept with the keys while placing and only gathered here, so that
// an attempt never writes to a table as large as the entry list at random.
std::vector<std::size_t> Generator::map() const {
  std::vector<std::size_t> map(n_, kEmpty);
  for (std::size_t i = 0; i < placed_; ++i) map[keys_[i].slot] = keys_[i].entry;
  return map;
}

HashState Generator::state(std::uint64_t key) const {
  if (placed_ != n_) throw shared::Panic("zelk: hash state taken from an attempt that did not place every key");
  return HashState{key, disps_, map()};
}

}  // namespace zelk::generator
