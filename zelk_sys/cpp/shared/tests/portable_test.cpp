/*
 * Checks the two-word 128-bit integers and the 64-by-32-bit high product in two ways. Decimal text
 * built with U128's own division is compared with written-out digits, which works on any host.
 * Where the compiler has its own 128-bit type, each two-word result is also converted to that type
 * and compared bit for bit. The tests name U128 and I128 directly, not the u128 and i128 aliases,
 * so the two-word code is exercised even in builds where the aliases are the native types.
 */
#include "zelk/shared/portable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zelk::shared {
namespace {

// Decimal digits of a two-word value, by its own division and remainder.
std::string decimal(U128 v) {
  std::string s;
  // The body runs once before the test, so zero gives "0" and not an empty string. Digits come out
  // lowest first, hence the insertion at the front.
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != U128(0));
  return s;
}

std::string decimal(I128 v) {
  if (v >= I128(0)) return decimal(static_cast<U128>(v));
  std::string s(1, '-');
  // The negation is done on the unsigned bits, so the minimum works too: -2^127 has the bits of
  // 2^127, which negate to themselves and print as its magnitude.
  s += decimal(-static_cast<U128>(v));
  return s;
}

constexpr std::uint64_t kMax64 = ~std::uint64_t{0};

// What every host must compute alike, the 32-bit ones without a native type
// included: the values are written out.
TEST(Portable128, KnownValues) {
  struct Case {
    U128 value;
    const char* digits;
  };
  const Case cases[] = {
      {U128(0), "0"},
      {U128(kMax64), "18446744073709551615"},
      {U128(kMax64) + 1, "18446744073709551616"},
      {U128(1) << 127, "170141183460469231731687303715884105728"},
      {~U128(0), "340282366920938463463374607431768211455"},
      {U128(-1), "340282366920938463463374607431768211455"},  // sign-extended, as the built-in conversion
      {U128(std::int8_t{-128}), "340282366920938463463374607431768211328"},
      {U128::mul64(kMax64, kMax64), "340282366920938463426481119284349108225"},
      {U128(10000000000000000000u) * U128(10000000000000000000u), "100000000000000000000000000000000000000"},
      {(U128(1) << 64) - 1, "18446744073709551615"},
      {U128::from_words(1, 0) >> 1, "9223372036854775808"},
      {U128::from_words(0x8000000000000000u, 0) >> 127, "1"},
      {U128(3) << 64 | U128(5), "55340232221128654853"},
  };
  for (const Case& c : cases) EXPECT_EQ(decimal(c.value), c.digits);

  EXPECT_EQ(decimal(I128(-1)), "-1");
  EXPECT_EQ(decimal(I128(U128(1) << 127)), "-170141183460469231731687303715884105728");
  EXPECT_EQ(decimal(I128(~U128(0) >> 1)), "170141183460469231731687303715884105727");
  EXPECT_EQ(decimal(-I128(5)), "-5");
  EXPECT_TRUE(I128(-1) < I128(0) && I128(U128(1) << 127) < I128(-1) && I128(1) > I128(-1));
  EXPECT_TRUE((U128(1) << 127) > U128(kMax64) && U128(kMax64) < (U128(1) << 64));
  EXPECT_EQ(static_cast<std::int8_t>(I128(-1)), -1);
  EXPECT_EQ(static_cast<std::uint16_t>(U128::from_words(7, 0x12345)), 0x2345);
  EXPECT_EQ(static_cast<std::uint64_t>(U128(5) % 3), 2u);
  // 2^64 leaves 1 because 2^32 leaves 1 for this divisor. In the long division the digits are 0,
  // 1, 0, 0 and the remainder stays 1 from the second digit on.
  EXPECT_EQ(static_cast<std::uint64_t>(U128::from_words(1, 0) % 4294967295u), 1u);
}

TEST(Portable128, HighProductIsExact) {
  struct Case {
    std::uint64_t a;
    std::uint32_t b;
    std::uint64_t high;
  };
  // In the second row (2^64 - 1) * (2^32 - 1) is (2^32 - 1) * 2^64 - (2^32 - 1); the subtraction
  // borrows one from the high word, leaving 2^32 - 2.
  const Case cases[] = {
      {0, 0, 0},
      {kMax64, 0xffffffffu, 0xfffffffeu},
      {kMax64, 1, 0},
      {0x8000000000000000u, 2, 1},
      {0x123456789abcdef0u, 0x87654321u, 0x9a0cd05u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mul_high_64x32(c.a, c.b), c.high) << c.a << " * " << c.b;
    EXPECT_EQ(U128::mul64(c.a, c.b).high(), c.high) << c.a << " * " << c.b;
  }
}

#if ZELK_HAS_NATIVE_INT128
// Joins the words with native operators only, so a fault in U128's shift or or cannot hide itself
// in the comparison.
native_u128 native(U128 v) { return (static_cast<native_u128>(v.high()) << 64) | v.low(); }
#endif

// Where the compiler has the type, the two-word one gives its bits for every
// operation, on edge values and random ones.
TEST(Portable128, SameBitsAsTheNativeType) {
#if !ZELK_HAS_NATIVE_INT128
  GTEST_SKIP() << "this compiler has no 128-bit integer to compare with (KnownValues checks the two-word one)";
#else
  std::vector<U128> values;
  // These words sit where carries, borrows and sign changes happen: 4 high by 7 low words give 28
  // values.
  for (std::uint64_t hi : {std::uint64_t{0}, std::uint64_t{1}, kMax64, std::uint64_t{0x8000000000000000u}}) {
    for (std::uint64_t lo : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{9}, std::uint64_t{10}, kMax64,
                             std::uint64_t{0xffffffffu}, std::uint64_t{0x100000000u}}) {
      values.push_back(U128::from_words(hi, lo));
    }
  }
  std::mt19937_64 random(12345);
  // The extra shift of 0 to 63 bits varies the length of the low word, so short ones occur as
  // well.
  for (int i = 0; i < 400; ++i) values.push_back(U128::from_words(random(), random() >> (random() % 64)));
  const std::uint32_t divisors[] = {1, 2, 3, 10, 255, 0x10000, 0x7fffffff, 0xffffffffu};

  for (U128 a : values) {
    const native_u128 na = native(a);
    const auto sa = static_cast<native_i128>(na);
    EXPECT_EQ(native(~a), ~na);
    EXPECT_EQ(native(-a), -na);
    // Signed negation wraps (the minimum negates to itself), as the
    // built-in type's does in unsigned arithmetic; its own would overflow.
    EXPECT_EQ(native(static_cast<U128>(-I128(a))), -na);
    // Counts on both sides of 64 reach each branch of the shifts; 0 has its own, since shifting a
    // word by 64 - 0 would be undefined.
    for (unsigned n : {0u, 1u, 8u, 31u, 32u, 63u, 64u, 65u, 100u, 127u}) {
      EXPECT_EQ(native(a << n), na << n);
      EXPECT_EQ(native(a >> n), na >> n);
    }
    for (std::uint32_t d : divisors) {
      EXPECT_EQ(native(a / d), na / d);
      EXPECT_EQ(native(a % d), na % d);
    }
    EXPECT_EQ(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(na));
    EXPECT_EQ(static_cast<bool>(a), static_cast<bool>(na));
    for (int k = 0; k < 8; ++k) {
      // Partners come from the same list, so edge values also meet random ones.
      const U128 b = values[(static_cast<std::size_t>(random() % values.size()))];
      const native_u128 nb = native(b);
      const auto sb = static_cast<native_i128>(nb);
      EXPECT_EQ(native(a + b), na + nb);
      EXPECT_EQ(native(a - b), na - nb);
      EXPECT_EQ(native(a * b), na * nb);
      EXPECT_EQ(native(a | b), na | nb);
      EXPECT_EQ(native(a & b), na & nb);
      EXPECT_EQ(native(a ^ b), na ^ nb);
      EXPECT_EQ(a < b, na < nb);
      EXPECT_EQ(a == b, na == nb);
      EXPECT_EQ(I128(a) < I128(b), sa < sb);
      EXPECT_EQ(I128(a) >= I128(b), sa >= sb);
    }
    EXPECT_EQ(native(U128::mul64(a.low(), a.high())),
              static_cast<native_u128>(a.low()) * static_cast<native_u128>(a.high()));
    const auto b32 = static_cast<std::uint32_t>(a.high());
    EXPECT_EQ(mul_high_64x32(a.low(), b32),
              static_cast<std::uint64_t>((static_cast<native_u128>(a.low()) * b32) >> 64));
  }
  for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-128}, INT64_MIN, INT64_MAX}) {
    EXPECT_EQ(native(U128(v)), static_cast<native_u128>(v));
    EXPECT_EQ(native(static_cast<U128>(I128(v))), static_cast<native_u128>(static_cast<native_i128>(v)));
  }
#endif
}

}  // namespace
}  // namespace zelk::shared
