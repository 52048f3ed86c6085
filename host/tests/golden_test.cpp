// Golden expansions: the exact output of zelk-expand for the inputs in
// tests/golden, and for every successful one an independent check that the
// emitted table is right. With ZELK_BLESS=1 the test writes the expected
// files from zelk-expand's output instead (scripts/regen-golden runs it so).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zelk/host/diagnostic.h"
#include "zelk/host/expand_command.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/input.h"
#include "zelk/macros/parser.h"
#include "zelk/shared/fast_hash.h"
#include "zelk/shared/hash.h"
#include "zelk/test_support/files.h"

namespace zelk::host {
namespace {

namespace fs = std::filesystem;
using macros::Delimiter;
using macros::TokenStream;
using macros::TokenTree;

const fs::path kGoldenDir = fs::path(ZELK_SOURCE_DIR) / "tests" / "golden";

std::vector<fs::path> golden_inputs() {
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(kGoldenDir)) {
    if (entry.path().extension() == ".rs") inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
  // The form of the expected files.
  std::string record() const {
    return "exit status: " + std::to_string(status) + "\n--- stdout\n" + out + "--- stderr\n" + err;
  }
};

Outcome expand_file(const fs::path& input, bool tokens) {
  std::vector<std::string> args = {"--name", input.filename().string()};
  if (tokens) args.push_back("--tokens");
  args.push_back(input.string());
  std::istringstream in;
  std::ostringstream out, err;
  int status = run_expand(args, in, out, err);
  return Outcome{status, out.str(), err.str()};
}

// The table of an expansion, read back from its printed source text.
struct Table {
  std::uint64_t key = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> disps;
  std::vector<std::size_t> idxs;  // ordered kinds only
  bool ordered = false;
  bool fast = false;                    // a table of zelk::fast
  std::vector<macros::ParsedKey> keys;  // in the order of "entries"
};

std::uint64_t number(const TokenTree& literal, std::string_view suffix) {
  EXPECT_TRUE(literal.is_literal());
  EXPECT_TRUE(literal.text.ends_with(suffix)) << literal.text;
  return std::stoull(literal.text.substr(0, literal.text.size() - suffix.size()));
}

// `zelk::Map { key: K, disps: &[...], [idxs: &[...],] entries: &[...], }`,
// possibly inside `zelk::Set { map: ... }`; `zelk::fast::Map` and the rest
// for a table of the fast hash.
Table read_table(const TokenStream& expansion) {
  Table table;
  const TokenStream* top = &expansion;
  TokenStream inner;
  EXPECT_GE(top->size(), 5u);
  table.fast = (*top)[3].text == "fast";
  const std::size_t type = table.fast ? 6 : 3;  // the type's name after the path
  if ((*top)[type].text == "Set" || (*top)[type].text == "OrderedSet") {
    const TokenStream& body = (*top)[type + 1].stream;
    inner.assign(body.begin() + 2, body.end());
    top = &inner;
  }
  table.ordered = (*top)[type].text == "OrderedMap";
  const TokenStream& body = (*top)[type + 1].stream;
  table.key = number(body[2], "u64");
  for (const TokenTree& pair : body[7].stream) {
    if (!pair.is_group()) continue;
    table.disps.emplace_back(number(pair.stream[0], "u32"), number(pair.stream[2], "u32"));
  }
  std::size_t entries_at = 12;
  if (table.ordered) {
    for (const TokenTree& t : body[12].stream) {
      if (t.is_literal()) table.idxs.push_back(static_cast<std::size_t>(number(t, "usize")));
    }
    entries_at = 17;
  }
  for (const TokenTree& tuple : body[entries_at].stream) {
    if (!tuple.is_group(Delimiter::Parenthesis)) continue;
    macros::Parser parser(tuple.stream, host::SpanTable::kCallSite);
    auto key = macros::Key::parse(parser);
    EXPECT_TRUE(key.ok());
    if (key.ok()) table.keys.push_back(key->constant);
  }
  return table;
}

// Each key, hashed under the emitted hash key and sent through the emitted
// displacements, reaches the slot that holds it.
void check_table(const Table& table, const std::string& name) {
  const std::size_t n = table.keys.size();
  ASSERT_EQ(table.disps.size(), (n + 4) / 5) << name;
  if (table.ordered) { ASSERT_EQ(table.idxs.size(), n) << name; }
  std::vector<bool> seen(n, false);
  for (std::size_t position = 0; position < n; ++position) {
    const auto buckets = static_cast<std::uint32_t>(table.disps.size());
    const shared::Hashes h =
        table.fast ? shared::fast_hash(table.keys[position], table.key) : shared::hash(table.keys[position], table.key);
    const std::uint32_t bucket = table.fast ? shared::fast_bucket(h.selector, buckets) : h.selector % buckets;
    auto [first, second] = table.disps[bucket];
    std::size_t slot = shared::displace(h.factor, h.addend, first, second) % static_cast<std::uint32_t>(n);
    std::size_t held = table.ordered ? table.idxs[slot] : slot;
    EXPECT_EQ(held, position) << name << ": entry " << position << " hashes to slot " << slot;
    EXPECT_FALSE(seen[slot]) << name << ": slot " << slot << " reached twice";
    seen[slot] = true;
  }
}

TEST(Golden, ExpansionsMatchTheCheckedInFiles) {
  std::vector<fs::path> inputs = golden_inputs();
  ASSERT_GE(inputs.size(), 8u) << "golden inputs missing in " << kGoldenDir;
  int successes = 0;
  for (const fs::path& input : inputs) {
    for (bool tokens : {false, true}) {
      fs::path expected = fs::path(input).replace_extension(tokens ? ".tokens" : ".out");
      Outcome run = expand_file(input, tokens);
      if (test_support::blessing()) {
        std::ofstream(expected, std::ios::binary) << run.record();
      } else {
        ASSERT_TRUE(fs::exists(expected)) << expected << " missing: run this test with ZELK_BLESS=1";
        EXPECT_EQ(run.record(), test_support::slurp(expected))
            << "zelk-expand output changed for " << input.filename() << (tokens ? " --tokens" : "")
            << "; ZELK_BLESS=1 rewrites the expected file";
      }
      if (tokens || run.status != kExitOk) continue;
      ++successes;
      // Read the printed expansion back as Rust source and check its table.
      LexedInput printed = lex_input(run.out);
      check_table(read_table(printed.stream), input.filename().string());
    }
  }
  EXPECT_GE(successes, 5);
}

}  // namespace
}  // namespace zelk::host
