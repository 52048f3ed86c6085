// zelk-expand's phases on a 100,000-entry string map of distinct words with
// u32 values: reading (lexing the whole call, then reading and checking the
// entries), the search for the hash state, emission, and the whole command
// with its printing. The target is reading plus emission below the search.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "zelk/generator/generate_hash.h"
#include "zelk/host/diagnostic.h"
#include "zelk/host/expand_command.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/entry.h"

namespace {

using zelk::host::SpanTable;
using zelk::macros::Entry;

constexpr std::size_t kEntries = 100'000;

// Pseudo-random lowercase words of 3 to 12 letters, all distinct, from a
// fixed seed so every run measures the same call.
std::string call_source() {
  std::uint64_t x = 0x9e3779b97f4a7c15ULL;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  std::unordered_set<std::string> seen;
  std::string text = "zelk_map! {\n";
  while (seen.size() < kEntries) {
    std::string word(3 + next() % 10, 'a');
    for (char& c : word) c = static_cast<char>('a' + next() % 26);
    if (!seen.insert(word).second) continue;
    text += "    \"" + word + "\" => " + std::to_string(next() % 4'000'000'000ULL) + "u32,\n";
  }
  text += "}\n";
  return text;
}

const std::string& source() {
  static const std::string text = call_source();
  return text;
}

// The body of the call, lexed as zelk-expand lexes the whole file.
struct Call {
  zelk::host::LexedInput lexed = zelk::host::lex_input(source());
  const zelk::macros::TokenStream& body() const { return lexed.stream.at(2).stream; }
};

std::vector<Entry> read(const Call& call) {
  auto entries = zelk::macros::read_input(zelk::macros::macro_of(ZELK_SHAPE_MAP), call.body(), SpanTable::kCallSite);
  if (!entries) throw std::logic_error("the benchmark call must read: " + entries.error().messages.at(0).text);
  return std::move(entries).value();
}

void BM_Read(benchmark::State& state) {
  for (auto _ : state) {
    Call call;
    std::vector<Entry> entries = read(call);
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEntries));
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state) {
  Call call;
  std::vector<Entry> entries = read(call);
  for (auto _ : state) {
    zelk::generator::HashState hash = zelk::generator::generate_hash(std::span<const Entry>(entries));
    benchmark::DoNotOptimize(hash.map.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEntries));
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond);

void BM_Emit(benchmark::State& state) {
  Call call;
  std::vector<Entry> entries = read(call);
  const zelk::generator::HashState hash = zelk::generator::generate_hash(std::span<const Entry>(entries));
  for (auto _ : state) {
    zelk::macros::TokenStream out =
        zelk::macros::emit(zelk::macros::macro_of(ZELK_SHAPE_MAP), entries, hash, SpanTable::kCallSite);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEntries));
}
BENCHMARK(BM_Emit)->Unit(benchmark::kMillisecond);

// The whole command from standard input to printed source text.
void BM_Command(benchmark::State& state) {
  for (auto _ : state) {
    std::istringstream in(source());
    std::ostringstream out, err;
    int status = zelk::host::run_expand({}, in, out, err);
    if (status != zelk::host::kExitOk) throw std::logic_error("zelk-expand failed: " + err.str());
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_Command)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
