/*
 * Compares FreeSlots and FastMod with slow but obvious computations of the same answers: a linear
 * scan over flags for the slots, the built-in remainder for the modulus. Both tests use fixed
 * random seeds, so a failure repeats on the next run.
 */
#include "zelk/generator/free_slots.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "zelk/generator/fast_mod.h"

namespace zelk::generator {
namespace {

// Checks every query against a plain vector<bool> while slots are taken in
// random order, down to a full table.
TEST(FreeSlots, AgreesWithAPlainModel) {
  std::mt19937_64 rng(5);
  FreeSlots slots;
  for (std::uint32_t n : {1u, 2u, 3u, 63u, 64u, 65u, 127u, 130u, 4096u, 4097u, 70000u, 300001u}) {
    // One object serves all sizes, so reset must also clear the full table left by the previous
    // size.
    slots.reset(n);
    std::vector<bool> free(n, true);
    std::vector<std::uint32_t> order(n);
    for (std::uint32_t i = 0; i < n; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    // Small tables: every position after every step; larger ones: samples.
    const bool all = n <= 130;
    const std::size_t every = n <= 130 ? 1 : n <= 5000 ? 16 : n / 50;
    for (std::size_t step = 0; step <= n; ++step) {
      // The last three steps are checked at any size: for n = 4096 that is 4094, 4095 and 4096,
      // with two, one and no slots free.
      if (step % every == 0 || step + 3 > n) {
        for (std::size_t c = 0; c < (all ? n : 40); ++c) {
          const std::uint32_t pos = all ? static_cast<std::uint32_t>(c) : static_cast<std::uint32_t>(rng() % n);
          std::uint32_t expected = FreeSlots::kNone;
          // This scan stops at n without wrapping, so kNone is expected even when slots below pos
          // are free.
          for (std::uint32_t s = pos; s < n; ++s)
            if (free[s]) {
              expected = s;
              break;
            }
          ASSERT_EQ(slots.find_next(pos), expected) << "n=" << n << " step=" << step << " pos=" << pos;
          std::uint64_t window = 0;
          // The window does wrap, repeatedly in small tables: with n = 3 and pos = 2, bits 0 to 3
          // stand for slots 2, 0, 1, 2.
          for (std::uint32_t t = 0; t < 64; ++t)
            if (free[(pos + t) % n]) window |= std::uint64_t{1} << t;
          ASSERT_EQ(slots.window(pos), window) << "n=" << n << " step=" << step << " pos=" << pos;
          ASSERT_EQ(slots.is_free(pos), free[pos]);
        }
      }
      if (step < n) {
        slots.occupy(order[step]);
        free[order[step]] = false;
      }
    }
  }
}

TEST(FastMod, IsExactForEdgeDivisorsAndValues) {
  std::mt19937 rng(9);
  std::vector<std::uint32_t> divisors{1,          2,          3,          5,         7,          10,
                                      641,        65535,      65536,      1000003,   0x7FFFFFFF, 0x80000000,
                                      0x80000001, 0xFFFFFFFB, 0xFFFFFFFE, 0xFFFFFFFF};
  // Setting the low bit rules out a zero divisor, for which x % d is undefined.
  for (int i = 0; i < 200; ++i) divisors.push_back(static_cast<std::uint32_t>(rng() | 1u));
  for (std::uint32_t d : divisors) {
    const FastMod mod(d);
    std::vector<std::uint32_t> values{0, 1, d - 1, d, d + 1, 0xFFFFFFFF, 0xFFFFFFFE, 0x80000000};
    for (int i = 0; i < 500; ++i) values.push_back(static_cast<std::uint32_t>(rng()));
    for (std::uint32_t x : values) ASSERT_EQ(mod(x), x % d) << x << " mod " << d;
  }
}

}  // namespace
}  // namespace zelk::generator
