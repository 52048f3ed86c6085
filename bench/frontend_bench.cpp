// The front end on a large table: lexing, reading (key evaluation and the
// duplicate check included) and the two together, over 100,000 entries of
// the form `"word" => 12345u32,`. The counter "per_token" is the time per
// token tree of the lexed input (5 per entry: two literals, `=`, `>`, `,`).

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/input.h"
#include "zelk/macros/parser.h"

namespace {

constexpr int kEntries = 100'000;

// Distinct words, so that the duplicate check passes and does its full work.
std::string table_source() {
  std::string text;
  text.reserve(kEntries * 24);
  for (int i = 0; i < kEntries; ++i) {
    text += "\"word";
    text += std::to_string(i);
    text += "\" => 12345u32,\n";
  }
  return text;
}

void set_counters(benchmark::State& state, std::size_t tokens) {
  state.counters["tokens"] = static_cast<double>(tokens);
  state.counters["per_token"] = benchmark::Counter(
      static_cast<double>(tokens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void read_map(const zelk::macros::TokenStream& stream) {
  zelk::macros::Parser parser(stream, zelk::host::SpanTable::kCallSite);
  zelk::macros::Result<zelk::macros::Map> map = zelk::macros::Map::parse(parser);
  if (!map.ok()) throw std::logic_error("the benchmark table must read: " + map.error().messages.at(0).text);
  benchmark::DoNotOptimize(map->entries.data());
}

void BM_Lex(benchmark::State& state) {
  const std::string text = table_source();
  std::size_t tokens = 0;
  for (auto _ : state) {
    zelk::host::LexedInput input = zelk::host::lex_input(text);
    tokens = input.stream.size();
    benchmark::DoNotOptimize(input.stream.data());
  }
  set_counters(state, tokens);
}

void BM_ReadAndEvaluate(benchmark::State& state) {
  const zelk::host::LexedInput input = zelk::host::lex_input(table_source());
  for (auto _ : state) read_map(input.stream);
  set_counters(state, input.stream.size());
}

void BM_LexReadAndEvaluate(benchmark::State& state) {
  const std::string text = table_source();
  std::size_t tokens = 0;
  for (auto _ : state) {
    zelk::host::LexedInput input = zelk::host::lex_input(text);
    read_map(input.stream);
    tokens = input.stream.size();
  }
  set_counters(state, tokens);
}

BENCHMARK(BM_Lex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndEvaluate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexReadAndEvaluate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
