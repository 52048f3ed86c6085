#include "zelk/generator/distinct_encodings.h"

#include <algorithm>
#include <utility>

namespace zelk::generator {

// Equal values are found by sorting on the top bits only (a least-significant-
// digit radix sort of two 11-bit digits, about as many buckets as values for a
// million entries), then sorting each run of equal top bits, almost always a
// single value, in full. Linear and cache-friendly, where a hash table would
// miss the cache once per entry.
std::vector<std::vector<std::size_t>> equal_fingerprints(std::span<const std::uint64_t> fingerprints) {
  const std::size_t n = fingerprints.size();
  std::vector<std::vector<std::size_t>> groups;
  if (n < 2) return groups;
  constexpr int DIGIT = 11;
  constexpr std::size_t RADIX = std::size_t{1} << DIGIT;
  std::vector<std::uint64_t> values(fingerprints.begin(), fingerprints.end());
  std::vector<std::uint64_t> buffer(n);
  std::vector<std::size_t> count(RADIX);
  for (int shift = 64 - 2 * DIGIT; shift < 64; shift += DIGIT) {
    std::fill(count.begin(), count.end(), 0);
    for (std::uint64_t v : values) ++count[(v >> shift) & (RADIX - 1)];
    std::size_t sum = 0;
    for (std::size_t& c : count) sum += std::exchange(c, sum);
    for (std::uint64_t v : values) buffer[count[(v >> shift) & (RADIX - 1)]++] = v;
    values.swap(buffer);
  }
  constexpr int TOP = 64 - 2 * DIGIT;
  std::vector<std::uint64_t> repeated;
  for (std::size_t begin = 0; begin < n;) {
    std::size_t end = begin + 1;
    while (end < n && (values[end] >> TOP) == (values[begin] >> TOP)) ++end;
    if (end - begin > 1) {
      std::sort(values.begin() + static_cast<std::ptrdiff_t>(begin), values.begin() + static_cast<std::ptrdiff_t>(end));
      for (std::size_t i = begin + 1; i < end; ++i)
        if (values[i] == values[i - 1] && (repeated.empty() || repeated.back() != values[i])) repeated.push_back(values[i]);
    }
    begin = end;
  }
  if (repeated.empty()) return groups;
  // Rare: collect the indices of each repeated value.
  std::sort(repeated.begin(), repeated.end());
  groups.resize(repeated.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto it = std::lower_bound(repeated.begin(), repeated.end(), fingerprints[i]);
    if (it != repeated.end() && *it == fingerprints[i]) groups[static_cast<std::size_t>(it - repeated.begin())].push_back(i);
  }
  return groups;
}

}  // namespace zelk::generator
