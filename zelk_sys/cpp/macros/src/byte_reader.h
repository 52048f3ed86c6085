#pragma once

// The one reader of the C interface's requests: little-endian numbers and
// runs of bytes, each checked against what is left, so that a truncated
// request throws shared::Panic with the caller's message instead of reading
// past its end. The macros' token records (abi.cpp) and the build-time key
// records (table_abi.cpp) both read through it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "zelk/shared/panic.h"

namespace zelk::macros {

class ByteReader {
 public:
  // `truncated` is the message of the panic for a request that ends early.
  ByteReader(std::span<const std::uint8_t> in, const char* truncated) : in_(in), truncated_(truncated) {}

  bool at_end() const { return pos_ == in_.size(); }
  std::span<const std::uint8_t> rest() const { return in_.subspan(pos_); }

  std::uint8_t u8() {
    need(1);
    return in_[pos_++];
  }
  std::uint32_t u32() {
    need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[pos_++]) << (8 * i);
    return v;
  }
  std::uint64_t u64() {
    const std::uint64_t low = u32();
    return low | (static_cast<std::uint64_t>(u32()) << 32);
  }
  // The next `width` bytes, at most sizeof(T), as a little-endian number.
  template <class T>
  T number(std::size_t width) {
    const std::uint8_t* bytes = take(width).data();
    T v = 0;
    for (std::size_t i = width; i-- > 0;) v = (v << 8) | bytes[i];
    return v;
  }

  std::span<const std::uint8_t> take(std::size_t n) {
    need(n);
    std::span<const std::uint8_t> s = in_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  // A u32 length, then that many bytes as text.
  std::string text() {
    const std::span<const std::uint8_t> bytes = take(u32());
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // A u64 length, then that many bytes; the length is checked before it
  // is narrowed to a size.
  std::span<const std::uint8_t> bytes() {
    const std::uint64_t len = u64();
    if (len > in_.size() - pos_) throw shared::Panic(truncated_);
    return take(static_cast<std::size_t>(len));
  }

 private:
  void need(std::size_t n) const {
    if (in_.size() - pos_ < n) throw shared::Panic(truncated_);
  }
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  const char* truncated_;
};

}  // namespace zelk::macros
