#pragma once

// zelk_hash: feeds the byte encoding of a key value into a sink. The encoding
// is part of the contract with the runtime crate: text and byte strings feed
// their bytes, integers their little-endian bytes at full width, char its
// 32-bit scalar value, bool one byte. No kind tag or length is ever fed.
//
// Other types join by declaring `zelk_hash(const T&, Sink&)` in their own
// namespace; `hash` finds it by argument-dependent lookup.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelk/shared/portable.h"

namespace zelk::shared {

template <class S>
concept ByteSink = requires(S& sink, const std::uint8_t* data, std::size_t len) {
  sink.write(data, len);
};

namespace detail {

template <class U, ByteSink Sink>
void feed_le(U value, Sink& sink) {
  std::uint8_t bytes[sizeof(U)];
  for (std::size_t i = 0; i < sizeof(U); ++i)
    bytes[i] = static_cast<std::uint8_t>(value >> static_cast<unsigned>(8 * i));
  sink.write(bytes, sizeof(U));
}

}  // namespace detail

template <ByteSink Sink>
void zelk_hash(std::string_view text, Sink& sink) {
  sink.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
template <ByteSink Sink>
void zelk_hash(const std::string& text, Sink& sink) {
  zelk_hash(std::string_view(text), sink);
}
template <ByteSink Sink>
void zelk_hash(std::span<const std::uint8_t> bytes, Sink& sink) {
  sink.write(bytes.data(), bytes.size());
}
template <ByteSink Sink>
void zelk_hash(const std::vector<std::uint8_t>& bytes, Sink& sink) {
  sink.write(bytes.data(), bytes.size());
}

template <ByteSink Sink>
void zelk_hash(char32_t c, Sink& sink) {
  detail::feed_le(static_cast<std::uint32_t>(c), sink);
}

template <ByteSink Sink>
void zelk_hash(std::int8_t v, Sink& sink) {
  detail::feed_le(static_cast<std::uint8_t>(v), sink);
}
template <ByteSink Sink>
void zelk_hash(std::int16_t v, Sink& sink) {
  detail::feed_le(static_cast<std::uint16_t>(v), sink);
}
template <ByteSink Sink>
void zelk_hash(std::int32_t v, Sink& sink) {
  detail::feed_le(static_cast<std::uint32_t>(v), sink);
}
template <ByteSink Sink>
void zelk_hash(std::int64_t v, Sink& sink) {
  detail::feed_le(static_cast<std::uint64_t>(v), sink);
}
template <ByteSink Sink>
void zelk_hash(i128 v, Sink& sink) {
  detail::feed_le(static_cast<u128>(v), sink);
}

template <ByteSink Sink>
void zelk_hash(std::uint8_t v, Sink& sink) {
  detail::feed_le(v, sink);
}
template <ByteSink Sink>
void zelk_hash(std::uint16_t v, Sink& sink) {
  detail::feed_le(v, sink);
}
template <ByteSink Sink>
void zelk_hash(std::uint32_t v, Sink& sink) {
  detail::feed_le(v, sink);
}
template <ByteSink Sink>
void zelk_hash(std::uint64_t v, Sink& sink) {
  detail::feed_le(v, sink);
}
template <ByteSink Sink>
void zelk_hash(u128 v, Sink& sink) {
  detail::feed_le(v, sink);
}

// Exactly bool: a pointer or an integer must never convert into this one.
template <std::same_as<bool> B, ByteSink Sink>
void zelk_hash(B v, Sink& sink) {
  const std::uint8_t byte = v ? 1 : 0;
  sink.write(&byte, 1);
}

// A C string is text (not a pointer turned into bool).
template <ByteSink Sink>
void zelk_hash(const char* text, Sink& sink) {
  zelk_hash(std::string_view(text), sink);
}

// Character types other than char32_t would be promoted to int and hashed as
// four bytes of an i32; refuse them instead of guessing a width.
template <ByteSink Sink>
void zelk_hash(char, Sink&) = delete;
template <ByteSink Sink>
void zelk_hash(wchar_t, Sink&) = delete;
template <ByteSink Sink>
void zelk_hash(char8_t, Sink&) = delete;
template <ByteSink Sink>
void zelk_hash(char16_t, Sink&) = delete;

// A sink that keeps the bytes, for comparing encodings.
struct ByteCollector {
  std::vector<std::uint8_t> bytes;
  void write(const std::uint8_t* data, std::size_t len) { bytes.insert(bytes.end(), data, data + len); }
};

// Types with an encoding: the overloads above, or one found by ADL.
template <class T>
concept Encodable = requires(const T& value, ByteCollector& sink) {
  zelk_hash(value, sink);
};

}  // namespace zelk::shared
