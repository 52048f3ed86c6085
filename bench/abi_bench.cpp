// The C ABI's share of one macro call over a 10,000-entry string map: decoding
// the request records, encoding the reply, and the whole call through
// zelk_macros_expand (decoding, the pipeline, encoding) for comparison.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/abi.h"
#include "zelk/macros/entry.h"

namespace {

using namespace zelk;

// Entry 2 becomes "entry_2" => 14u32, on its own line. The index in each key keeps the keys
// distinct.
std::string invocation_body(int entries) {
  std::string text;
  for (int i = 0; i < entries; ++i) {
    text += "\"entry_" + std::to_string(i) + "\" => " + std::to_string(i * 7) + "u32,\n";
  }
  return text;
}

// One more than the largest span id in the stream, found by recursing into groups: a highest id of
// 41 gives 42. Starting at 1 makes an empty stream still cover id 0, the id the fixture passes to
// expand.
std::uint32_t span_count(const macros::TokenStream& s) {
  std::uint32_t n = 1;
  for (const macros::TokenTree& t : s) {
    n = std::max({n, t.span.id + 1, t.open.id + 1, t.close.id + 1});
    if (t.is_group()) n = std::max(n, span_count(t.stream));
  }
  return n;
}

// Each member is built from the one before: the lexed text is encoded as the request, decoded into
// the input, and expanded into the output.
struct Fixture {
  std::vector<std::uint8_t> request;
  macros::wire::Input input;
  macros::TokenStream output;

  explicit Fixture(int entries) {
    host::LexedInput lexed = host::lex_input(invocation_body(entries));
    request = macros::wire::encode_request(lexed.stream, span_count(lexed.stream));
    input = std::move(macros::wire::decode_request(request)).value();
    output = macros::expand(*macros::find_macro("zelk_map"), input.trees, macros::Span{0});
  }
};

// Built once, on the first call, and shared by all three benchmarks. They call it before their
// loops, which keeps the setup out of the timings.
const Fixture& fixture() {
  static const Fixture f(10000);
  return f;
}

void BM_DecodeRequest(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(macros::wire::decode_request(f.request));
  state.counters["request_bytes"] = static_cast<double>(f.request.size());
}
BENCHMARK(BM_DecodeRequest)->Unit(benchmark::kMillisecond);

void BM_EncodeReply(benchmark::State& state) {
  const Fixture& f = fixture();
  // Declared outside the loop because each reply is destroyed with its iteration; the counter
  // reports the last size.
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> reply = macros::wire::encode_reply(f.output, f.input);
    bytes = reply.size();
    benchmark::DoNotOptimize(reply);
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeReply)->Unit(benchmark::kMillisecond);

void BM_WholeCall(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    // 8 is the length of "zelk_map", passed separately from the pointer.
    ZelkReply reply = zelk_macros_expand("zelk_map", 8, ZELK_HASH_SIP, f.request.data(), f.request.size());
    if (reply.status != ZELK_STATUS_OK) state.SkipWithError("the call failed");
    // Releasing inside the loop keeps replies from piling up across iterations, so the measured
    // time includes the release.
    zelk_free(reply.data, reply.len);
  }
}
BENCHMARK(BM_WholeCall)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
