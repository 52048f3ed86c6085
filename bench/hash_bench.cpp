// hash() alone: one key's three words under one hash key.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "zelk/shared/hash.h"

namespace {

// Keys of range(0) to range(1) bytes; mixed lengths show what branches on
// the length cost.
void BM_Hash(benchmark::State& state) {
  const auto min = static_cast<std::size_t>(state.range(0)), max = static_cast<std::size_t>(state.range(1));
  std::mt19937_64 rng(min * 100 + max);
  std::vector<std::string> keys(1024);
  for (auto& key : keys) {
    key.resize(min + rng() % (max - min + 1));
    for (char& c : key) c = static_cast<char>('a' + rng() % 26);
  }
  std::size_t i = 0;
  std::uint64_t hash_key = 12913932095322966823ULL;
  for (auto _ : state) {
    const zelk::shared::Hashes h = zelk::shared::hash(std::string_view(keys[i++ & 1023]), hash_key);
    benchmark::DoNotOptimize(h);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

BENCHMARK(BM_Hash)->Args({8, 8})->Args({16, 16})->Args({64, 64})->Args({8, 24});

}  // namespace

BENCHMARK_MAIN();
