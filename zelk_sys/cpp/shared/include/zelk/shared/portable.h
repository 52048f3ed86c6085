#pragma once

// The one home of what differs between compilers: 128-bit integers and the
// compiler-specific constructs the core uses, each behind one guard. Every
// other file of the core is standard C++20.
//
// u128 and i128 are the compiler's own 128-bit integers where it has them
// (GCC and clang on 64-bit hosts), else the two-word U128 and I128 below,
// which give the same bits for the operations the core uses: shifts, or,
// and, add, subtract, negate, multiply, compare, and division and remainder
// by a 32-bit divisor. Defining ZELK_PORTABLE_INT128 chooses the two-word
// types everywhere (the project's tests build that way too).

// MSVC reports its language mode in _MSVC_LANG; GCC's first C++20 mode
// says 201709.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 201709L
#error "zelk's C++ core needs a C++20 compiler in C++20 mode; it is tested with GCC 12 and clang 14 and newer"
#endif

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>

// ZELK_PREFETCH(p): a hint that the bytes at p are needed soon; nothing
// where the compiler has no such hint.
#if defined(__GNUC__) || defined(__clang__)
#define ZELK_PREFETCH(p) __builtin_prefetch(p)
#else
#define ZELK_PREFETCH(p) static_cast<void>(p)
#endif

// ZELK_ALWAYS_INLINE: a function that is inlined at every optimisation
// level. The crate's build compiles the core at -O1 and -Og, which inline
// little by themselves; the few steps of the per-key hashing that the
// search repeats millions of times are marked with it.
#if defined(__GNUC__) || defined(__clang__)
#define ZELK_ALWAYS_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define ZELK_ALWAYS_INLINE __forceinline
#else
#define ZELK_ALWAYS_INLINE inline
#endif

#if defined(__SIZEOF_INT128__)
#define ZELK_HAS_NATIVE_INT128 1
#else
#define ZELK_HAS_NATIVE_INT128 0
#endif

#if ZELK_HAS_NATIVE_INT128 && !defined(ZELK_PORTABLE_INT128)
#define ZELK_NATIVE_INT128 1
#else
#define ZELK_NATIVE_INT128 0
#endif

namespace zelk::shared {

// How many items ahead of the one at hand a pass over a large list hands to
// ZELK_PREFETCH: far enough for the bytes to arrive before they are read,
// near enough for them to stay in the cache. The hashing of a search, the
// entry lists of the macros' tokens and of the build-time source use it.
inline constexpr std::size_t kPrefetchDistance = 8;

#if ZELK_HAS_NATIVE_INT128
// `__extension__` keeps -Wpedantic quiet about the type ISO C++ lacks.
__extension__ typedef unsigned __int128 native_u128;
__extension__ typedef __int128 native_i128;
#endif

// An unsigned 128-bit integer as two 64-bit words, arithmetic modulo 2^128.
class U128 {
 public:
  constexpr U128() = default;
  // From any integer type as the conversion to unsigned __int128 gives it:
  // a negative value is sign-extended.
  template <std::integral T>
  constexpr U128(T v)  // NOLINT(google-explicit-constructor): stands in for a built-in type
      : hi_(v < T{0} ? ~std::uint64_t{0} : 0), lo_(static_cast<std::uint64_t>(v)) {}
  static constexpr U128 from_words(std::uint64_t hi, std::uint64_t lo) {
    U128 r;
    r.hi_ = hi;
    r.lo_ = lo;
    return r;
  }

  constexpr std::uint64_t high() const { return hi_; }
  constexpr std::uint64_t low() const { return lo_; }

  // To a narrower integer: the low bits, as for a built-in type.
  template <std::integral T>
  constexpr explicit operator T() const {
    if constexpr (std::same_as<T, bool>) {
      return (hi_ | lo_) != 0;
    } else {
      return static_cast<T>(lo_);
    }
  }

  friend constexpr bool operator==(const U128&, const U128&) = default;
  friend constexpr std::strong_ordering operator<=>(U128 a, U128 b) {
    if (a.hi_ != b.hi_) return a.hi_ <=> b.hi_;
    return a.lo_ <=> b.lo_;
  }

  friend constexpr U128 operator~(U128 a) { return from_words(~a.hi_, ~a.lo_); }
  friend constexpr U128 operator|(U128 a, U128 b) { return from_words(a.hi_ | b.hi_, a.lo_ | b.lo_); }
  friend constexpr U128 operator&(U128 a, U128 b) { return from_words(a.hi_ & b.hi_, a.lo_ & b.lo_); }
  friend constexpr U128 operator^(U128 a, U128 b) { return from_words(a.hi_ ^ b.hi_, a.lo_ ^ b.lo_); }
  friend constexpr U128 operator+(U128 a, U128 b) {
    const std::uint64_t lo = a.lo_ + b.lo_;
    return from_words(a.hi_ + b.hi_ + (lo < a.lo_ ? 1 : 0), lo);
  }
  friend constexpr U128 operator-(U128 a) { return U128{} - a; }
  friend constexpr U128 operator-(U128 a, U128 b) {
    return from_words(a.hi_ - b.hi_ - (a.lo_ < b.lo_ ? 1 : 0), a.lo_ - b.lo_);
  }
  friend constexpr U128 operator*(U128 a, U128 b) {
    const U128 low = mul64(a.lo_, b.lo_);
    return from_words(low.hi_ + a.hi_ * b.lo_ + a.lo_ * b.hi_, low.lo_);
  }
  // Shifts by 0 to 127 bits, as for the built-in type.
  friend constexpr U128 operator<<(U128 a, unsigned n) {
    if (n == 0) return a;
    if (n >= 64) return from_words(a.lo_ << (n - 64), 0);
    return from_words((a.hi_ << n) | (a.lo_ >> (64 - n)), a.lo_ << n);
  }
  friend constexpr U128 operator>>(U128 a, unsigned n) {
    if (n == 0) return a;
    if (n >= 64) return from_words(0, a.hi_ >> (n - 64));
    return from_words(a.hi_ >> n, (a.lo_ >> n) | (a.hi_ << (64 - n)));
  }
  // Division and remainder by a divisor from 1 to 2^32 - 1, which is all
  // the core divides by (decimal digits).
  template <std::integral T>
  friend constexpr U128 operator/(U128 a, T d) {
    std::uint32_t rest = 0;
    return divide(a, static_cast<std::uint32_t>(d), rest);
  }
  template <std::integral T>
  friend constexpr U128 operator%(U128 a, T d) {
    std::uint32_t rest = 0;
    divide(a, static_cast<std::uint32_t>(d), rest);
    return U128(rest);
  }

  constexpr U128& operator|=(U128 b) { return *this = *this | b; }
  constexpr U128& operator+=(U128 b) { return *this = *this + b; }
  constexpr U128& operator*=(U128 b) { return *this = *this * b; }
  constexpr U128& operator<<=(unsigned n) { return *this = *this << n; }
  constexpr U128& operator>>=(unsigned n) { return *this = *this >> n; }
  template <std::integral T>
  constexpr U128& operator/=(T d) {
    return *this = *this / d;
  }

  // The full product of two 64-bit words, from four 32-bit products.
  static constexpr U128 mul64(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return from_words(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xffffffffu));
  }

 private:
  // Long division in 32-bit digits: each step divides a number below
  // d * 2^32 by d, which fits 64 bits.
  static constexpr U128 divide(U128 a, std::uint32_t d, std::uint32_t& rest) {
    const std::uint32_t digits[4] = {static_cast<std::uint32_t>(a.hi_ >> 32), static_cast<std::uint32_t>(a.hi_),
                                     static_cast<std::uint32_t>(a.lo_ >> 32), static_cast<std::uint32_t>(a.lo_)};
    std::uint64_t r = 0;
    std::uint32_t q[4] = {};
    for (int i = 0; i < 4; ++i) {
      const std::uint64_t part = (r << 32) | digits[i];
      q[i] = static_cast<std::uint32_t>(part / d);
      r = part % d;
    }
    rest = static_cast<std::uint32_t>(r);
    return from_words((std::uint64_t{q[0]} << 32) | q[1], (std::uint64_t{q[2]} << 32) | q[3]);
  }

  // The order of the words is the order of comparison.
  std::uint64_t hi_ = 0;
  std::uint64_t lo_ = 0;
};

// A signed 128-bit integer in two's complement over U128's bits; arithmetic
// wraps as the built-in type's does under -fwrapv (the core never relies on
// signed overflow).
class I128 {
 public:
  constexpr I128() = default;
  template <std::integral T>
  constexpr I128(T v) : bits_(v) {}  // NOLINT(google-explicit-constructor)
  // The same bits read as signed, as static_cast<__int128> of an unsigned one.
  constexpr explicit I128(U128 bits) : bits_(bits) {}
  constexpr explicit operator U128() const { return bits_; }
  template <std::integral T>
  constexpr explicit operator T() const {
    return static_cast<T>(bits_);
  }

  friend constexpr bool operator==(const I128&, const I128&) = default;
  friend constexpr std::strong_ordering operator<=>(I128 a, I128 b) {
    const auto ha = static_cast<std::int64_t>(a.bits_.high()), hb = static_cast<std::int64_t>(b.bits_.high());
    if (ha != hb) return ha <=> hb;
    return a.bits_.low() <=> b.bits_.low();
  }
  friend constexpr I128 operator-(I128 a) { return I128(-a.bits_); }
  friend constexpr I128 operator+(I128 a, I128 b) { return I128(a.bits_ + b.bits_); }
  friend constexpr I128 operator-(I128 a, I128 b) { return I128(a.bits_ - b.bits_); }

 private:
  U128 bits_;
};

static_assert(sizeof(U128) == 16 && sizeof(I128) == 16);

#if ZELK_NATIVE_INT128
using u128 = native_u128;
using i128 = native_i128;
#else
using u128 = U128;
using i128 = I128;
#endif

// The high 64 bits of a * b for a 32-bit b: one multiplication of the
// native type, or two of 64 bits (exact, since each partial product and
// their sum fit 64 bits).
constexpr std::uint64_t mul_high_64x32(std::uint64_t a, std::uint32_t b) {
#if ZELK_NATIVE_INT128
  return static_cast<std::uint64_t>((static_cast<u128>(a) * b) >> 64);
#else
  const std::uint64_t high = (a >> 32) * b;
  const std::uint64_t low = (a & 0xffffffffu) * b;
  return (high + (low >> 32)) >> 32;
#endif
}

}  // namespace zelk::shared
