#include "zelk/generator/generator.h"

#include <algorithm>
#include <bit>
#include <string>
#include <tuple>

#include "zelk/shared/panic.h"

namespace zelk::generator {

void check_entry_count(std::size_t n) {
  if (n > UINT32_MAX) {
    throw shared::Panic("zelk: " + std::to_string(n) +
                        " entries do not fit a table; at most 4294967295 (2^32 - 1) are supported");
  }
}

namespace {
// Buckets per partition of the two-step grouping in reset and assign_buckets.
constexpr std::uint32_t PARTITION = 256;
}  // namespace

Generator::Generator(std::size_t n) {
  check_entry_count(n);
  n_ = static_cast<std::uint32_t>(n);
  const auto buckets = static_cast<std::uint32_t>((n + KEYS_PER_BUCKET - 1) / KEYS_PER_BUCKET);
  mod_n_ = FastMod(n_);
  mod_buckets_ = FastMod(buckets);
  wrap_drop_ = n_ == 0 ? 0 : static_cast<std::uint32_t>((std::uint64_t{1} << 32) % n_);
  // Left uninitialised: every attempt writes all n before reading any.
  staged_.reset(new Placed[n]);
  bucket_start_.resize(buckets);
  bucket_size_.resize(buckets);
  partition_start_.resize(buckets / PARTITION + 1);
  order_.reserve(buckets);
  keys_.reset(new Placed[n]);
  disps_.assign(buckets, {0, 0});
  free_.reset(n_);
}

// Grouping the keys by bucket is a random permutation of the key list; done
// in one step, every key's write misses the cache once the list outgrows it.
// It is done in two: here the words are copied out grouped by runs of
// PARTITION consecutive buckets (a few hundred write streams), and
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
    const std::uint32_t b = mod_buckets_(h.selector);
    largest_ = std::max(largest_, ++bucket_size_[b]);
    ++partition_start_[b / PARTITION];
  }
  std::uint32_t position = 0;
  for (auto& start : partition_start_) position += std::exchange(start, position);
  for (std::uint32_t i = 0; i < n_; ++i) {
    const shared::Hashes& h = hashes[i];
    staged_[partition_start_[mod_buckets_(h.selector) / PARTITION]++] = Placed{h.factor, h.addend, i, h.selector};
  }
}

void Generator::assign_buckets() { assign(nullptr); }

// With `matches`, also notes every key whose three words equal those of an
// earlier key of its bucket, as (earliest such entry, entry): the earlier
// keys of the bucket were written just before and are still in the cache.
void Generator::assign(std::vector<std::pair<std::uint32_t, std::uint32_t>>* matches) {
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
  for (std::uint32_t b = 0; b < buckets; ++b) order_[size_count_[largest - bucket_size_[b]]++] = b;
  order_.resize(buckets - empty);
  // The keys of each bucket, in ascending entry order (each run holds them
  // so), at consecutive places in placement order.
  std::uint32_t start = 0;
  for (std::uint32_t b : order_) {
    bucket_start_[b] = start;
    start += bucket_size_[b];
  }
  const std::span<const Placed> staged(staged_.get(), n_);
  if (!matches) {
    for (const Placed& key : staged) keys_[bucket_start_[mod_buckets_(key.slot)]++] = key;
  } else {
    bucket_begin_.assign(bucket_start_.begin(), bucket_start_.end());
    for (const Placed& key : staged) {
      const std::uint32_t b = mod_buckets_(key.slot);
      const std::uint32_t at = bucket_start_[b]++;
      if (bucket_size_[b] <= 32) {
        for (std::uint32_t q = bucket_begin_[b]; q < at; ++q) {
          const Placed& other = keys_[q];
          if (other.factor == key.factor && other.addend == key.addend && other.slot == key.slot) {
            matches->emplace_back(other.entry, key.entry);
            break;
          }
        }
      }
      keys_[at] = key;
    }
    // Rare (buckets this large): sorted instead, to stay clear of quadratic work.
    for (std::uint32_t b : order_) {
      if (bucket_size_[b] <= 32) continue;
      std::vector<Placed> sorted(keys_.get() + bucket_begin_[b], keys_.get() + bucket_start_[b]);
      const auto words = [](const Placed& x) { return std::tie(x.slot, x.factor, x.addend); };
      std::sort(sorted.begin(), sorted.end(), [&](const Placed& x, const Placed& y) {
        return std::tie(x.slot, x.factor, x.addend, x.entry) < std::tie(y.slot, y.factor, y.addend, y.entry);
      });
      for (std::size_t i = 1, run = 0; i < sorted.size(); ++i) {
        if (words(sorted[i]) != words(sorted[run])) run = i;
        else matches->emplace_back(sorted[run].entry, sorted[i].entry);
      }
    }
  }
  assigned_ = true;
}

bool Generator::try_generate_hash() {
  if (!assigned_) assign_buckets();
  assigned_ = false;
  std::uint32_t start = 0;
  for (std::uint32_t b : order_) {
    const std::uint32_t size = bucket_size_[b];
    if (!place(b, std::span<Placed>(keys_.get() + start, size))) return false;
    start += size;
  }
  return true;
}

std::vector<std::vector<std::size_t>> Generator::equal_word_groups() {
  // Repeating the assignment is harmless before any placement: it works from
  // the words that reset kept.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> matches;
  assign(&matches);
  std::sort(matches.begin(), matches.end());
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < matches.size(); ++i) {
    if (i == 0 || matches[i].first != matches[i - 1].first) groups.push_back({matches[i].first});
    groups.back().push_back(matches[i].second);
  }
  return groups;
}

namespace {

// True when no two of the offsets are equal.
bool all_distinct(std::span<const std::uint32_t> offsets, std::vector<std::uint32_t>& scratch) {
  if (offsets.size() <= 32) {
    for (std::size_t i = 1; i < offsets.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (offsets[i] == offsets[j]) return false;
    return true;
  }
  scratch.assign(offsets.begin(), offsets.end());
  std::sort(scratch.begin(), scratch.end());
  return std::adjacent_find(scratch.begin(), scratch.end()) == scratch.end();
}

}  // namespace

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
    bool wraps = false;
    for (std::size_t j = 0; j < k; ++j) {
      base_[j] = mod_n_(x_[j]);
      wraps |= x_[j] + (n - 1) > UINT32_MAX;
    }
    std::uint32_t second = NONE;
    if (!wraps) {
      if (all_distinct(base_, scratch_)) second = find_second(base_, 0, n_);
      if (second != NONE) {
        commit(bucket, keys, static_cast<std::uint32_t>(first), second, base_);
        return true;
      }
    } else {
      // Range limits: the seconds at which some key passes 2^32.
      limits_.clear();
      for (std::size_t j = 0; j < k; ++j)
        if (x_[j] + (n - 1) > UINT32_MAX) limits_.push_back(static_cast<std::uint32_t>((std::uint64_t{1} << 32) - x_[j]));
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
          if (all_distinct(offsets_, scratch_)) second = find_second(offsets_, lo, hi);
          if (second != NONE) {
            commit(bucket, keys, static_cast<std::uint32_t>(first), second, offsets_);
            return true;
          }
        }
        lo = hi;
      }
    }
    for (std::size_t j = 0; j < k; ++j) x_[j] += keys[j].factor;
  }
  return false;
}

// The smallest second in [lo, hi) at which every slot (offset + second) mod n
// is free, or NONE. Tests 64 seconds at once by intersecting the free-slot
// windows of all keys; when the first key has no free slot among them, jumps
// to the next second at which it has one.
std::uint32_t Generator::find_second(std::span<const std::uint32_t> offsets, std::uint32_t lo,
                                     std::uint32_t hi) const {
  const std::uint64_t n = n_;
  std::uint32_t cur = lo;
  while (cur < hi) {
    std::uint64_t p = std::uint64_t{offsets[0]} + cur;
    if (p >= n) p -= n;
    std::uint64_t s = cur;
    std::uint64_t acc = free_.window(static_cast<std::uint32_t>(p));
    if (acc == 0) {
      // The first key finds no free slot in the next 64 seconds: jump.
      std::uint32_t q = free_.find_next(static_cast<std::uint32_t>(p));
      std::uint64_t delta;
      if (q != FreeSlots::NONE) {
        delta = q - p;
      } else {
        q = free_.find_next(0);
        if (q == FreeSlots::NONE) return NONE;
        delta = std::uint64_t{q} + n - p;
      }
      s = cur + delta;
      if (s >= hi) return NONE;
      acc = free_.window(q);
    }
    // No early exit: the loads of a small bucket's windows then overlap.
    for (std::size_t j = 1; j < offsets.size(); ++j) {
      std::uint64_t pj = std::uint64_t{offsets[j]} + s;
      if (pj >= n) pj -= n;
      acc &= free_.window(static_cast<std::uint32_t>(pj));
    }
    if (hi - s < 64) acc &= (std::uint64_t{1} << (hi - s)) - 1;
    if (acc != 0) return static_cast<std::uint32_t>(s + std::countr_zero(acc));
    if (hi - s <= 64) return NONE;
    cur = static_cast<std::uint32_t>(s + 64);
  }
  return NONE;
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
  std::vector<std::size_t> map(n_, EMPTY);
  for (std::size_t i = 0; i < placed_; ++i) map[keys_[i].slot] = keys_[i].entry;
  return map;
}

HashState Generator::state(std::uint64_t key) const {
  if (placed_ != n_) throw shared::Panic("zelk: hash state taken from an attempt that did not place every key");
  return HashState{key, disps_, map()};
}

}  // namespace zelk::generator
