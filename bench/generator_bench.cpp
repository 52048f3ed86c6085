// generate_hash on random string keys, with the plain reference search beside
// it on the same keys in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "zelk/generator/generate_hash.h"
#include "zelk/generator/seed_sequence.h"
#include "zelk/shared/hash.h"
#include "zelk/test_support/reference_search.h"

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

// n distinct keys of which `crowd` fall into one bucket under the first
// hash key tried, which is fixed, so anyone can compute such keys: the first
// attempt then has to give up on that bucket. The rest are random keys.
const std::vector<std::string>& crowded_keys(std::size_t n, std::size_t crowd) {
  static std::vector<std::pair<std::size_t, std::vector<std::string>>> cache;  // benchmark fixtures only
  for (const auto& [c, k] : cache)
    if (k.size() == n && c == crowd) return k;
  const std::uint64_t first_key = zelk::generator::KeySeedSequence().next_key();
  const auto buckets =
      static_cast<std::uint32_t>((n + zelk::generator::kKeysPerBucket - 1) / zelk::generator::kKeysPerBucket);
  std::vector<std::string> out;
  out.reserve(n);
  for (std::uint64_t i = 0; out.size() < crowd; ++i) {
    std::string key = "crowd-" + std::to_string(i);
    if (zelk::shared::hash(key, first_key).selector % buckets == 0) out.push_back(std::move(key));
  }
  // The random keys have 8 characters or more, the crowd's a '-': no repeats.
  for (const std::string& key : keys(n)) {
    if (out.size() == n) break;
    if (key.find('-') == std::string::npos) out.push_back(key);
  }
  for (std::uint64_t i = 0; out.size() < n; ++i) out.push_back("filler" + std::to_string(i));
  cache.emplace_back(crowd, std::move(out));
  return cache.back().second;
}

// How many candidates the search tried: the position of its key in the sequence.
double attempts(const HashState& state) {
  zelk::generator::KeySeedSequence seq;
  for (std::size_t i = 1; i <= zelk::generator::kMaxAttempts; ++i)
    if (seq.next_key() == state.key) return static_cast<double>(i);
  return -1;
}

void report(benchmark::State& state, std::size_t n, const HashState& result) {
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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

// The same keys under the fast hash of zelk::fast.
void BM_GenerateFastHash(benchmark::State& state) {
  const auto& k = keys(static_cast<std::size_t>(state.range(0)));
  HashState result;
  for (auto _ : state) {
    result = zelk::generator::generate_hash(k, zelk::generator::HashPolicy::fast);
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

// Crafted keys: range(1) of the range(0) keys share one bucket under the
// first hash key.
void BM_GenerateHashCrowdedBucket(benchmark::State& state) {
  const auto& k = crowded_keys(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  HashState result;
  for (auto _ : state) {
    result = zelk::generator::generate_hash(k);
    benchmark::DoNotOptimize(result.map.data());
  }
  report(state, k.size(), result);
}

BENCHMARK(BM_GenerateHash)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateFastHash)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceSearch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateHashCrowdedBucket)
    ->Args({100000, 2000})
    ->Args({200000, 4000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
