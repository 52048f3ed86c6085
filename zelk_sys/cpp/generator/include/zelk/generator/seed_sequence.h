#pragma once

// The candidate hash keys of a search: xoshiro256++ with its state filled by
// PCG32 from one fixed seed, so every search sees the same endless sequence.

#include <bit>
#include <cstdint>

namespace zelk::generator {

class KeySeedSequence {
 public:
  static constexpr std::uint64_t kKeySeed = 1234567890;

  constexpr KeySeedSequence() {
    std::uint64_t t = kKeySeed;
    std::uint32_t out[8] = {};
    for (auto& o : out) {
      t = t * 6364136223846793005ULL + 11634580027462260723ULL;
      const std::uint64_t y = (t >> 18) ^ t;
      const auto x = static_cast<std::uint32_t>(y >> 27);
      // x rotated right by the top five bits of t, written out: std::rotr's
      // count is an int, but an unsigned int in libc++ before 15.
      const auto r = static_cast<unsigned>(t >> 59);
      o = (x >> r) | (x << ((32u - r) & 31u));
    }
    for (int i = 0; i < 4; ++i) s_[i] = out[2 * i] | (static_cast<std::uint64_t>(out[2 * i + 1]) << 32);
  }

  constexpr std::uint64_t next_key() {
    const std::uint64_t result = std::rotl(s_[0] + s_[3], 23) + s_[0];
    const std::uint64_t u = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= u;
    s_[3] = std::rotl(s_[3], 45);
    return result;
  }

 private:
  std::uint64_t s_[4] = {};
};

}  // namespace zelk::generator
