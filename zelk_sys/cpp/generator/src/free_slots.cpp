#include "zelk/generator/free_slots.h"

#include <algorithm>
#include <bit>

namespace zelk::generator {

void FreeSlots::reset(std::uint32_t n) {
  n_ = n;
  // Bits up to n + 63 are read by window(); one more word keeps its second
  // read in bounds.
  const std::size_t words = (static_cast<std::size_t>(n) + 64) / 64 + 2;
  words_.assign(words, ~std::uint64_t{0});

  std::size_t count = (static_cast<std::size_t>(n) + 63) / 64;  // words holding slots
  std::size_t level = 0;
  do {
    const std::size_t summary_words = std::max<std::size_t>(1, (count + 63) / 64);
    if (summary_.size() <= level) summary_.emplace_back();
    std::vector<std::uint64_t>& s = summary_[level];
    s.assign(summary_words, 0);
    for (std::size_t i = 0; i < count / 64; ++i) s[i] = ~std::uint64_t{0};
    if (count % 64 != 0) s[count / 64] = (std::uint64_t{1} << (count % 64)) - 1;
    count = summary_words;
    ++level;
  } while (count > 1);
  summary_.resize(level);
}

std::uint32_t FreeSlots::find_next(std::uint32_t from) const {
  std::size_t w = from >> 6;
  std::uint64_t bits = masked(w) & (~std::uint64_t{0} << (from & 63));
  if (bits != 0) return static_cast<std::uint32_t>(w * 64 + static_cast<unsigned>(std::countr_zero(bits)));
  // Climb until some level has a set bit after the word we came from.
  std::size_t next = w + 1;  // index, at the level being searched, to look from
  std::size_t level = 0;
  for (;; ++level) {
    if (level == summary_.size()) return kNone;
    const std::vector<std::uint64_t>& s = summary_[level];
    const std::size_t sw = next >> 6;
    if (sw >= s.size()) return kNone;
    bits = s[sw] & (~std::uint64_t{0} << (next & 63));
    if (bits != 0) {
      next = sw * 64 + static_cast<unsigned>(std::countr_zero(bits));
      break;
    }
    next = sw + 1;
  }
  // Descend: every summary bit set has a set bit below it.
  while (level-- > 0) next = next * 64 + static_cast<unsigned>(std::countr_zero(summary_[level][next]));
  return static_cast<std::uint32_t>(next * 64 + static_cast<unsigned>(std::countr_zero(masked(next))));
}

}  // namespace zelk::generator
