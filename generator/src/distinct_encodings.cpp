#include "zelk/generator/distinct_encodings.h"

#include <bit>
#include <cstring>
#include <functional>
#include <string_view>

#include "zelk/shared/panic.h"

namespace zelk::generator {

// One pass: every encoding goes into an open-addressing table of entry
// numbers, compared first by a 64-bit hash and then byte for byte.
void check_distinct_encodings(const Encodings& encodings) {
  const std::size_t count = encodings.ends.size();
  if (count < 2) return;
  auto view = [&](std::size_t i) {
    const std::size_t begin = i == 0 ? 0 : encodings.ends[i - 1];
    return std::string_view(reinterpret_cast<const char*>(encodings.bytes.data()) + begin,
                            encodings.ends[i] - begin);
  };
  const std::size_t capacity = std::bit_ceil(count * 2);
  const std::size_t mask = capacity - 1;
  std::vector<std::size_t> table(capacity, 0);  // entry number + 1; 0 is empty
  std::vector<std::uint64_t> hashes(count);
  const std::hash<std::string_view> hasher;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view bytes = view(i);
    const std::uint64_t h = hasher(bytes);
    hashes[i] = h;
    for (std::size_t slot = h & mask;; slot = (slot + 1) & mask) {
      const std::size_t other = table[slot];
      if (other == 0) {
        table[slot] = i + 1;
        break;
      }
      if (hashes[other - 1] == h && view(other - 1) == bytes) throw shared::Panic("failed to solve ZELK");
    }
  }
}

}  // namespace zelk::generator
