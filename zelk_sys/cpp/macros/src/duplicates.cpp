/*
 * Hashes a parsed key by its kind and value together.
 */
#include "zelk/macros/duplicates.h"

#include <functional>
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
  // A string and a byte string of the same bytes give the same view below, so the kind has to tell
  // them apart.
  const std::uint64_t kind = static_cast<std::uint64_t>(key.kind()) * 0x9e3779b97f4a7c15ULL;
  return std::visit(
      [&](const auto& v) -> std::uint64_t {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string>) {
          return mix(kind ^ std::hash<std::string_view>{}(v));
        } else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) {
          std::string_view bytes(reinterpret_cast<const char*>(v.data()), v.size());
          return mix(kind ^ std::hash<std::string_view>{}(bytes));
        } else {
          const auto bits = static_cast<shared::u128>(v);
          // The high half is mixed first, since a plain xor would cancel equal halves; mix(0) is
          // 0, so a value under 2^64 adds nothing here.
          return mix(kind ^ static_cast<std::uint64_t>(bits) ^ mix(static_cast<std::uint64_t>(bits >> 64)));
        }
      },
      key.value());
}

}  // namespace zelk::macros
