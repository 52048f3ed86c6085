#pragma once

// The hash of the fast tables (zelk::fast in the runtime crate): a key's
// encoding (the same bytes that zelk_hash feeds) read in whole words and
// mixed by one 64 x 64 -> 128-bit multiplication for keys of up to 16
// bytes, one more per 16 bytes beyond. Its words are those of a Hashes, so
// that the search is the same; only the bucket is taken by multiply-shift
// (fast_bucket) instead of a remainder. Bit-exact on every host: words are
// read little-endian and the product is the two-word one where the
// compiler has no 128-bit integer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "zelk/shared/encoding.h"
#include "zelk/shared/hash.h"
#include "zelk/shared/portable.h"

namespace zelk::shared {

inline constexpr std::uint64_t kFastSeedMix = 0x9E3779B97F4A7C15ULL;  // 2^64 / golden ratio
inline constexpr std::uint64_t kFastBlockMix = 0xD6E8FEB86659FD93ULL;
inline constexpr std::uint64_t kFastLengthMix = 0xFF51AFD7ED558CCDULL;

namespace detail {

constexpr std::uint64_t load_le(const std::uint8_t* p, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v |= std::uint64_t{p[i]} << static_cast<unsigned>(8 * i);
  return v;
}

// x rotated left by r bits (0 to 63). Written out: std::rotl's count is an
// int in libstdc++ and an unsigned in libc++ 14.
constexpr std::uint64_t rotate_left(std::uint64_t x, unsigned r) { return r == 0 ? x : (x << r) | (x >> (64 - r)); }

struct Product {
  std::uint64_t lo, hi;
};

constexpr Product multiply(std::uint64_t a, std::uint64_t b) {
#if ZELK_NATIVE_INT128
  const u128 r = static_cast<u128>(a) * b;
  return {static_cast<std::uint64_t>(r), static_cast<std::uint64_t>(r >> 64)};
#else
  const U128 r = U128::mul64(a, b);
  return {r.low(), r.high()};
#endif
}

}  // namespace detail

// The words of the bytes data[0 .. len) under the hash key `key`.
constexpr Hashes fast_words(std::uint64_t key, const std::uint8_t* data, std::size_t len) {
  using detail::load_le;
  std::uint64_t state = key ^ kFastSeedMix;
  std::uint64_t a = 0, b = 0;
  if (len <= 16) {
    if (len >= 8) {
      a = load_le(data, 8);
      b = load_le(data + len - 8, 8);
    } else if (len >= 4) {
      a = load_le(data, 4);
      b = load_le(data + len - 4, 4);
    } else if (len > 0) {
      a = std::uint64_t{data[0]} | std::uint64_t{data[len / 2]} << 8 | std::uint64_t{data[len - 1]} << 16;
      b = a;  // both factors vary with the key, or the product is linear in it
    }
  } else {
    std::size_t at = 0;
    for (; len - at > 16; at += 16) {
      const detail::Product p =
          detail::multiply(load_le(data + at, 8) ^ kFastBlockMix, load_le(data + at + 8, 8) ^ state);
      state = p.lo ^ p.hi;
    }
    a = load_le(data + len - 16, 8);
    b = load_le(data + len - 8, 8);
  }
  // The length enters rotating a word of the hash key: XORed in as a
  // number, it would cancel against the key's bytes (two keys whose words
  // differ by their lengths' difference would collide under every hash
  // key); rotated by it, the hash key decides, and another key separates
  // them.
  const std::uint64_t length_mix = detail::rotate_left(key ^ kFastLengthMix, static_cast<unsigned>(len % 64));
  const detail::Product p = detail::multiply(a ^ state, b ^ length_mix);
  const std::uint64_t h = p.lo ^ p.hi;
  return {static_cast<std::uint32_t>(h >> 32), static_cast<std::uint32_t>(p.lo >> 32), static_cast<std::uint32_t>(h)};
}

// The bucket of a key's selector among `buckets`: the high half of their
// product, which needs no division.
constexpr std::uint32_t fast_bucket(std::uint32_t selector, std::uint32_t buckets) {
  return static_cast<std::uint32_t>((std::uint64_t{selector} * buckets) >> 32);
}

// A sink that gives the fast words of the bytes fed to it. Every key kind
// feeds its encoding in one write, which is hashed in place; a value fed in
// more writes is gathered first.
class FastSink {
 public:
  void write(const std::uint8_t* data, std::size_t len) {
    if (writes_++ == 0) {
      first_ = data;
      first_len_ = len;
      if (len <= 16) {  // small writes may come from a caller's temporary
        for (std::size_t i = 0; i < len; ++i) small_[i] = data[i];
        first_ = small_;
      }
      return;
    }
    if (writes_ == 2) gathered_.assign(reinterpret_cast<const char*>(first_), first_len_);
    gathered_.append(reinterpret_cast<const char*>(data), len);
  }

  Hashes words(std::uint64_t key) const {
    if (writes_ <= 1) return fast_words(key, first_, first_len_);
    return fast_words(key, reinterpret_cast<const std::uint8_t*>(gathered_.data()), gathered_.size());
  }

 private:
  std::size_t writes_ = 0;
  const std::uint8_t* first_ = nullptr;
  std::size_t first_len_ = 0;
  std::uint8_t small_[16] = {};
  std::string gathered_;
};

// fast_words of the value's encoding.
template <class T>
Hashes fast_hash(const T& value, std::uint64_t key) {
  FastSink sink;
  zelk_hash(value, sink);
  return sink.words(key);
}

}  // namespace zelk::shared
