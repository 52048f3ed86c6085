#pragma once

// x mod d for 32-bit x and a fixed 32-bit divisor, by two multiplications in
// place of a division (Lemire, Kaser, Kurz: "Faster remainder by direct
// computation"). Exact for every 32-bit x and every divisor from 1 to 2^32 - 1.

#include <cstdint>

#include "zelk/shared/portable.h"

namespace zelk::generator {

class FastMod {
 public:
  constexpr FastMod() = default;
  constexpr explicit FastMod(std::uint32_t divisor)
      : divisor_(divisor), magic_(divisor == 0 ? 0 : ~std::uint64_t{0} / divisor + 1) {}

  constexpr std::uint32_t divisor() const { return divisor_; }

  constexpr std::uint32_t operator()(std::uint32_t x) const {
    const std::uint64_t low = magic_ * x;
    return static_cast<std::uint32_t>(shared::mul_high_64x32(low, divisor_));
  }

 private:
  std::uint32_t divisor_ = 0;
  std::uint64_t magic_ = 0;
};

}  // namespace zelk::generator
