#include "zelk/generator/distinct_encodings.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace zelk::generator {
namespace {

using Groups = std::vector<std::vector<std::size_t>>;

// The groups as a plain map would find them, ordered by their value.
Groups model(const std::vector<std::uint64_t>& values) {
  std::map<std::uint64_t, std::vector<std::size_t>> by_value;
  for (std::size_t i = 0; i < values.size(); ++i) by_value[values[i]].push_back(i);
  Groups groups;
  for (auto& [v, idx] : by_value)
    if (idx.size() > 1) groups.push_back(idx);
  return groups;
}

// Fingerprints that share their top bits (the radix digits) but not the
// rest, repeated values far apart and next to each other, and tables without
// any repeat: the groups must be exactly the repeated values.
TEST(EqualFingerprints, FindsExactlyTheRepeatedValues) {
  std::mt19937_64 rng(8);
  for (std::size_t n : {0u, 1u, 2u, 3u, 100u, 5000u, 100000u}) {
    for (int variant = 0; variant < 4; ++variant) {
      std::vector<std::uint64_t> values(n);
      for (auto& v : values) v = rng();
      if (variant == 1)  // same top 22 bits everywhere, distinct below
        for (std::size_t i = 0; i < n; ++i) values[i] = (0xABCULL << 52) + i * 977;
      if (variant >= 2 && n >= 2)
        for (std::size_t r = 0; r < 1 + n / 1000; ++r) values[rng() % n] = values[rng() % n];
      if (variant == 3 && n >= 3) values[n - 1] = values[n - 2] = values[0];  // a group of three or more
      Groups got = equal_fingerprints(values);
      std::sort(got.begin(), got.end(), [&](const auto& a, const auto& b) { return values[a[0]] < values[b[0]]; });
      ASSERT_EQ(got, model(values)) << "n=" << n << " variant=" << variant;
    }
  }
}

}  // namespace
}  // namespace zelk::generator
