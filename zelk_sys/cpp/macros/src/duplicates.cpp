/*
 * Reduces a parsed key to a 64-bit hash of its kind and content. Equal keys hash alike, but equal
 * hashes do not prove equal keys.
 */
#include "zelk/macros/duplicates.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace zelk::macros {
namespace {

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

}  // namespace

std::uint64_t identity_hash(const ParsedKey& key) {
  const std::uint64_t kind = static_cast<std::uint64_t>(key.kind()) * 0x9e3779b97f4a7c15ULL;
  if (key.variable()) {
    const std::span<const std::uint8_t> bytes = key.variable_bytes();
    return mix(kind ^ std::hash<std::string_view>{}(
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  }
  const shared::u128 bits = key.bits();
  // The high half is mixed on its own first; with a plain xor of the halves, 0 and 2^64 + 1 would
  // cancel to the same value.
  return mix(kind ^ static_cast<std::uint64_t>(bits) ^ mix(static_cast<std::uint64_t>(bits >> 64)));
}

}  // namespace zelk::macros
