#pragma once

// The free slots of a table of n slots, as a bitset read cyclically: bit i
// stands for slot i mod n. Two queries serve the placement search: the next
// free slot at or after a position (through summary levels, so it stays
// short when the table is nearly full), and the 64 slots starting at any
// position as one word (so that 64 displacements are tested at once).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelk::generator {

class FreeSlots {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // Makes n slots, all free. Reuses the storage of earlier calls.
  void reset(std::uint32_t n);

  bool is_free(std::uint32_t slot) const { return (words_[slot >> 6] >> (slot & 63)) & 1; }

  // Marks a free slot as taken. Inline: it runs once for every key placed.
  void occupy(std::uint32_t slot) {
    const std::uint64_t limit = static_cast<std::uint64_t>(n_) + 64;
    for (std::uint64_t i = slot; i < limit; i += n_)
      words_[static_cast<std::size_t>(i >> 6)] &= ~(std::uint64_t{1} << (i & 63));
    std::size_t index = slot >> 6;
    if (masked(index) != 0) return;
    for (auto& level : summary_) {
      level[index >> 6] &= ~(std::uint64_t{1} << (index & 63));
      if (level[index >> 6] != 0) return;
      index >>= 6;
    }
  }

  // The lowest free slot >= from (from < n), or kNone.
  std::uint32_t find_next(std::uint32_t from) const;

  // Bit t: slot (pos + t) mod n is free, for pos < n and t < 64.
  std::uint64_t window(std::uint32_t pos) const {
    const std::size_t w = pos >> 6;
    const unsigned shift = pos & 63;
    // The two shifts of the high word stay below 64 when shift is 0.
    return (words_[w] >> shift) | ((words_[w + 1] << 1) << (63 - shift));
  }

 private:
  // Word w with the bits of positions >= n cleared.
  std::uint64_t masked(std::size_t w) const {
    const std::size_t full = n_ >> 6;
    if (w < full) return words_[w];
    if (w == full && (n_ & 63) != 0) return words_[w] & ((std::uint64_t{1} << (n_ & 63)) - 1);
    return 0;
  }

  std::uint32_t n_ = 0;
  // Bits for positions 0 .. n + 63, each the state of its slot mod n: a
  // window never has to wrap by hand.
  std::vector<std::uint64_t> words_;
  // summary_[0] bit w: word w has a free slot below n; summary_[l + 1]
  // summarises summary_[l] the same way; the last level is one word.
  std::vector<std::vector<std::uint64_t>> summary_;
};

}  // namespace zelk::generator
