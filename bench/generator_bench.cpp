// generate_hash on random string keys, with the plain reference search beside
// it on the same keys in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "reference_search.h"
#include "zelk/generator/generate_hash.h"

namespace {

using zelk::generator::HashState;

// n distinct keys of 8 to 24 printable ASCII characters, the same on every
// run, allocated one after the other as a parsed key list would be (no
// lookup structure interleaved with them).
const std::vector<std::string>& keys(std::size_t n) {
  static std::vector<std::vector<std::string>> cache;  // benchmark fixtures only
  for (const auto& k : cache)
    if (k.size() == n) return k;
  std::mt19937_64 rng(20261220 + n);
  auto random_key = [&] {
    std::string key(8 + rng() % 17, ' ');
    for (char& c : key) c = static_cast<char>(' ' + rng() % 95);
    return key;
  };
  std::vector<std::string> out;
  out.reserve(n);
  while (out.size() < n) out.push_back(random_key());
  // Repeats are rare at these lengths; replace them until there are none.
  for (bool repeated = true; repeated;) {
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return out[a] < out[b]; });
    repeated = false;
    for (std::size_t i = 1; i < n; ++i) {
      if (out[order[i]] == out[order[i - 1]]) {
        out[order[i]] = random_key();
        repeated = true;
      }
    }
  }
  cache.push_back(std::move(out));
  return cache.back();
}

// How many candidates the search tried: the position of its key in the sequence.
double attempts(const HashState& state) {
  zelk::generator::KeySeedSequence seq;
  for (std::size_t i = 1; i <= zelk::generator::MAX_ATTEMPTS; ++i)
    if (seq.next_key() == state.key) return static_cast<double>(i);
  return -1;
}

void report(benchmark::State& state, std::size_t n, const HashState& result) {
  state.counters["per_key"] = benchmark::Counter(static_cast<double>(n),
                                                 benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  state.counters["attempts"] = attempts(result);
}

void BM_GenerateHash(benchmark::State& state) {
  const auto& k = keys(static_cast<std::size_t>(state.range(0)));
  HashState result;
  for (auto _ : state) {
    result = zelk::generator::generate_hash(k);
    benchmark::DoNotOptimize(result.map.data());
  }
  report(state, k.size(), result);
}

void BM_ReferenceSearch(benchmark::State& state) {
  const auto& k = keys(static_cast<std::size_t>(state.range(0)));
  HashState result;
  for (auto _ : state) {
    result = zelk::generator::reference::generate_hash(std::span<const std::string>(k));
    benchmark::DoNotOptimize(result.map.data());
  }
  report(state, k.size(), result);
}

BENCHMARK(BM_GenerateHash)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceSearch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
