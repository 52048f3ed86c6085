#pragma once

// SipHash with 128-bit output, streaming. zelk uses one compression round and
// three finalisation rounds (SipHash-1-3); the round counts are parameters so
// that the same code can be checked against the reference SipHash-2-4 output.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zelk/shared/portable.h"

namespace zelk::shared {

// The two 64-bit halves of a 128-bit SipHash output, in output byte order.
struct SipHash128 {
  std::uint64_t h1;
  std::uint64_t h2;
  friend bool operator==(const SipHash128&, const SipHash128&) = default;
};

template <int CompressionRounds, int FinalRounds>
class BasicSipHasher128 {
 public:
  BasicSipHasher128(std::uint64_t k0, std::uint64_t k1)
      : v0_(k0 ^ 0x736f6d6570736575ULL),
        v1_(k1 ^ 0x646f72616e646f6dULL ^ 0xee),
        v2_(k0 ^ 0x6c7967656e657261ULL),
        v3_(k1 ^ 0x7465646279746573ULL) {}

  // Feeds bytes; only their concatenation over all calls matters.
  ZELK_ALWAYS_INLINE void write(const std::uint8_t* data, std::size_t len) {
    length_ += len;
    if (tail_len_ != 0) {
      while (len != 0 && tail_len_ < 8) {
        tail_ |= static_cast<std::uint64_t>(*data++) << (8 * tail_len_++);
        --len;
      }
      if (tail_len_ < 8) return;
      compress(tail_);
      tail_ = 0;
      tail_len_ = 0;
    }
    for (; len >= 8; data += 8, len -= 8) compress(load_le64(data));
    for (std::size_t i = 0; i < len; ++i) tail_ |= static_cast<std::uint64_t>(data[i]) << (8 * i);
    tail_len_ = static_cast<unsigned>(len);
  }

  // The 128-bit result over everything written so far; the hasher is not changed.
  ZELK_ALWAYS_INLINE SipHash128 finish() const {
    std::uint64_t v0 = v0_, v1 = v1_, v2 = v2_, v3 = v3_;
    const std::uint64_t last = tail_ | (static_cast<std::uint64_t>(length_ & 0xff) << 56);
    v3 ^= last;
    for (int i = 0; i < CompressionRounds; ++i) round(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xee;
    for (int i = 0; i < FinalRounds; ++i) round(v0, v1, v2, v3);
    const std::uint64_t h1 = v0 ^ v1 ^ v2 ^ v3;
    v1 ^= 0xdd;
    for (int i = 0; i < FinalRounds; ++i) round(v0, v1, v2, v3);
    const std::uint64_t h2 = v0 ^ v1 ^ v2 ^ v3;
    return {h1, h2};
  }

 private:
  ZELK_ALWAYS_INLINE static std::uint64_t load_le64(const std::uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
      std::uint64_t v;
      std::memcpy(&v, p, 8);
      return v;
    } else {
      std::uint64_t v = 0;
      for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
      return v;
    }
  }

  // std::rotl, written out so that it is inlined at every level too.
  template <int N>
  ZELK_ALWAYS_INLINE static std::uint64_t rotl(std::uint64_t v) {
    return (v << N) | (v >> (64 - N));
  }

  ZELK_ALWAYS_INLINE static void round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
    v0 += v1;
    v1 = rotl<13>(v1);
    v1 ^= v0;
    v0 = rotl<32>(v0);
    v2 += v3;
    v3 = rotl<16>(v3);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl<21>(v3);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl<17>(v1);
    v1 ^= v2;
    v2 = rotl<32>(v2);
  }

  ZELK_ALWAYS_INLINE void compress(std::uint64_t m) {
    v3_ ^= m;
    for (int i = 0; i < CompressionRounds; ++i) round(v0_, v1_, v2_, v3_);
    v0_ ^= m;
  }

  std::uint64_t v0_, v1_, v2_, v3_;
  std::uint64_t tail_ = 0;    // pending bytes of an unfinished block, little-endian
  unsigned tail_len_ = 0;     // 0..7
  std::uint64_t length_ = 0;  // total bytes written; only its low byte is used
};

using SipHasher13 = BasicSipHasher128<1, 3>;

}  // namespace zelk::shared
