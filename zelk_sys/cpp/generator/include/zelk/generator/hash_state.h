#pragma once

// The result of a search: what the emitted table carries.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zelk::generator {

struct HashState {
  std::uint64_t key = 0;                                       // the hash key that worked
  std::vector<std::pair<std::uint32_t, std::uint32_t>> disps;  // per bucket: (first, second)
  std::vector<std::size_t> map;                                // per slot: the entry placed there
  friend bool operator==(const HashState&, const HashState&) = default;
};

}  // namespace zelk::generator
