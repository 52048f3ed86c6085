// rustc's own expression parser as an oracle: a `macro_rules!` matcher
// `$k:expr => $v:expr` splits every entry of tests/oracle/split_cases.txt,
// `stringify!` prints the two halves, and our parser must split each entry
// at the same place, token for token.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "expr_dump.h"
#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/parser.h"
#include "zelk/test_support/rustc.h"

namespace zelk::macros {
namespace {

namespace fs = std::filesystem;

// Yields the entries in file order, which the test later relies on to pair them with rustc's
// output by index. `rfind("//", 0)` can match at position 0 only, so a `//` further along stays
// part of its entry. A file that cannot be opened gives an empty vector, which the size check in
// the test reports.
std::vector<std::string> read_cases() {
  std::ifstream in(std::string(ZELK_SOURCE_DIR) + "/tests/oracle/split_cases.txt");
  std::vector<std::string> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    cases.push_back(line);
  }
  return cases;
}

using test_support::find_rustc;
using test_support::shell_quoted;
using test_support::slurp;

// The token texts of a source fragment, spacing ignored.
std::string normalized(const std::string& text) {
  // `stringify!` chooses its own spacing, so rustc's text is lexed again and printed by the same
  // `tokens_text` that prints our halves; after that, two strings differ only when their tokens
  // do.
  host::LexedInput in = host::lex_input(text);
  return tokens_text(in.stream, 0, static_cast<std::uint32_t>(in.stream.size()));
}

struct Split {
  std::string key, value;
};

// Our split of one entry, or an error text in `key`.
Split our_split(const std::string& entry) {
  // The expressions carry token ranges into `in.stream`, not text of their own, so the halves are
  // rendered while `in` is still alive.
  host::LexedInput in = host::lex_input(entry);
  Parser parser(in.stream, host::SpanTable::kCallSite);
  Result<Expr> key = parser.parse_expr();
  if (!key) return {"error: " + key.error().messages[0].text, ""};
  if (!parser.eat_op("=>")) return {"error: no `=>` after the key", ""};
  Result<Expr> value = parser.parse_expr();
  if (!value) return {"error: " + value.error().messages[0].text, ""};
  if (!parser.at_end()) return {"error: tokens left after the value", ""};
  return {tokens_text(in.stream, key->begin, key->end), tokens_text(in.stream, value->begin, value->end)};
}

TEST(RustcSplitOracle, AgreesWithOurParserOnEveryCase) {
#if defined(_WIN32)
  // The skip returns from the test body here, so the rest is still compiled on Windows but not
  // run.
  GTEST_SKIP() << "the oracle runs rustc through a POSIX shell, which a Windows host lacks";
#endif
  const std::vector<std::string> cases = read_cases();
  ASSERT_GE(cases.size(), 30u) << "the case file is missing or nearly empty";
  const std::string rustc = find_rustc();
  ASSERT_FALSE(rustc.empty()) << "rustc not found in $HOME/.cargo/bin or on PATH: the oracle cannot run";

  const test_support::ScratchDir scratch("zelk-split-oracle");
  const fs::path& dir = scratch.path();
  {
    std::ofstream rs(dir / "oracle.rs");
    // Each entry is pasted unquoted into its own `split!` call, so a single entry the matcher
    // refuses fails the whole compilation. The program prints key, U+001E, value, U+001F for each
    // case: separators that do not turn up in ordinary source text, unlike commas or line breaks.
    rs << "macro_rules! split {\n"
          "    ($k:expr => $v:expr) => { (stringify!($k), stringify!($v)) };\n"
          "}\n"
          "fn main() {\n"
          "    let cases: &[(&str, &str)] = &[\n";
    for (const std::string& c : cases) rs << "        split!(" << c << "),\n";
    rs << "    ];\n"
          "    for (k, v) in cases { print!(\"{}\\u{1e}{}\\u{1f}\", k, v); }\n"
          "}\n";
  }
  const test_support::RustcRun compiled =
      test_support::run_rustc(rustc, dir / "oracle.rs", "--edition 2021 -o " + shell_quoted(dir / "oracle"));
  ASSERT_EQ(compiled.status, 0) << "rustc rejected the oracle program:\n" << compiled.output;
  std::string run = shell_quoted(dir / "oracle");
  // `std::system` hands back a status and no output, so the program's output goes through a file.
  run += " > " + shell_quoted(dir / "out.txt");
  ASSERT_EQ(std::system(run.c_str()), 0);
  const std::string out = slurp(dir / "out.txt");

  std::vector<Split> rustc_splits;
  std::size_t at = 0;
  // Walks the records by their separators. For `a\x1eb\x1f`, `sep` is 1 and `end` is 3, giving `a`
  // and `b`, and `at` becomes 4, the size, which ends the loop.
  while (at < out.size()) {
    std::size_t sep = out.find('\x1e', at), end = out.find('\x1f', at);
    ASSERT_NE(sep, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    rustc_splits.push_back({out.substr(at, sep - at), out.substr(sep + 1, end - sep - 1)});
    at = end + 1;
  }
  // The loop below indexes both vectors with `i`, so the counts must agree before it starts.
  ASSERT_EQ(rustc_splits.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Split ours = our_split(cases[i]);
    EXPECT_EQ(ours.key, normalized(rustc_splits[i].key)) << "key of: " << cases[i];
    EXPECT_EQ(ours.value, normalized(rustc_splits[i].value)) << "value of: " << cases[i];
  }
}

}  // namespace
}  // namespace zelk::macros
