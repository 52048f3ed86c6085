// rustc's own lexer as an oracle. tests/oracle/lex_cases.txt holds source
// fragments with rustc's verdict on each: accepted, or the position and
// message of the first error it reports. The lexer must give the same
// verdict on every case; where rustc is at hand, the recorded verdicts are
// checked against it (ZELK_BLESS=1 rewrites them from its output).
//
// A line of the file is `kind<TAB>case<TAB>verdict`. `tokens` cases are the
// body of a macro call that takes any tokens, so that rustc only lexes them;
// `file` cases are whole source files (accepted ones are valid items). In a
// case, <U+XXXX> stands for that character and <0xHH> for that byte, which
// keeps CR, NUL, BOM and invisible characters readable. A verdict is `ok`
// or `line:column message`, counted from the start of the case.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "zelk/host/lexer.h"
#include "zelk/macros/utf8.h"
#include "zelk/test_support/rustc.h"

namespace zelk::host {
namespace {

namespace fs = std::filesystem;
namespace ts = zelk::test_support;

const std::string kCasesPath = std::string(ZELK_SOURCE_DIR) + "/tests/oracle/lex_cases.txt";

struct Case {
  std::string kind;     // "tokens" or "file"
  std::string written;  // as in the file
  std::string text;     // with its <...> notations replaced
  std::string verdict;
};

// The case's text: <U+XXXX> and <0xHH> replaced by what they stand for.
std::string unfold(const std::string& written) {
  std::string out;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const std::size_t close = written.find('>', i);
    if (written[i] == '<' && close != std::string::npos) {
      const std::string inner = written.substr(i + 1, close - i - 1);
      if (inner.rfind("U+", 0) == 0 && inner.size() >= 6) {
        macros::append_utf8(out, static_cast<char32_t>(std::stoul(inner.substr(2), nullptr, 16)));
        i = close;
        continue;
      }
      if (inner.rfind("0x", 0) == 0 && inner.size() == 4) {
        out += static_cast<char>(std::stoul(inner.substr(2), nullptr, 16));
        i = close;
        continue;
      }
    }
    out += written[i];
  }
  return out;
}

std::vector<std::string> read_lines() {
  std::ifstream in(kCasesPath, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<Case> read_cases() {
  std::vector<Case> cases;
  for (const std::string& line : read_lines()) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) {
      ADD_FAILURE() << "malformed case line: " << line;
      continue;
    }
    Case c{line.substr(0, a), line.substr(a + 1, b - a - 1), "", line.substr(b + 1)};
    c.text = unfold(c.written);
    cases.push_back(std::move(c));
  }
  return cases;
}

// Our verdict in the file's notation.
std::string our_verdict(const Case& c) {
  SourceFile file("case.rs", c.text);
  SpanTable spans;
  LexResult r = lex(file, ByteRange{0, file.size()}, spans);
  if (r.ok()) return "ok";
  const LineColumn at = file.location(r.error().range.begin);
  return std::to_string(at.line) + ":" + std::to_string(at.column) + " " + r.error().message;
}

TEST(LexerOracle, AgreesWithRustcOnEveryRecordedCase) {
  const std::vector<Case> cases = read_cases();
  ASSERT_GE(cases.size(), 50u) << "the case file " << kCasesPath << " is missing or nearly empty";
  for (const Case& c : cases) EXPECT_EQ(our_verdict(c), c.verdict) << c.kind << " case: " << c.written;
}

// The lines before a `tokens` case in the program given to rustc.
constexpr const char* kTokensPrologue = "macro_rules! lex { ($($t:tt)*) => {}; }\nlex! {\n";
constexpr std::uint32_t kTokensPrologueLines = 2;

// rustc's verdict: `ok`, or the first error's position (relative to the
// case) and message.
std::string rustc_verdict(const std::string& rustc, const ts::ScratchDir& dir, std::size_t index, const Case& c) {
  const fs::path source = dir.path() / ("case" + std::to_string(index) + ".rs");
  {
    std::ofstream out(source, std::ios::binary);
    if (c.kind == "tokens") out << kTokensPrologue << c.text << "\n}\n";
    else out << c.text << "\n";
  }
  const ts::RustcRun run = ts::run_rustc(
      rustc, source,
      "--edition 2021 --crate-type lib --emit=metadata --color never -o " + ts::shell_quoted(dir.path() / "out.rmeta"));
  if (run.status == 0) return "ok";
  // error: <message>            or  error[E0000]: <message>
  //  --> <path>:<line>:<column>
  std::size_t start = run.output.rfind("error", 0) == 0 ? 0 : run.output.find("\nerror");
  if (start == std::string::npos) return "unreadable: " + run.output;
  if (start != 0) ++start;
  const std::size_t colon = run.output.find(": ", start);
  const std::size_t eol = run.output.find('\n', start);
  if (colon == std::string::npos || eol == std::string::npos || colon > eol) return "unreadable: " + run.output;
  const std::string message = run.output.substr(colon + 2, eol - colon - 2);
  const std::size_t arrow = run.output.find("--> ", eol);
  if (arrow == std::string::npos) return "unreadable: " + run.output;
  const std::size_t arrow_end = run.output.find('\n', arrow);
  const std::string where = run.output.substr(arrow + 4, arrow_end - arrow - 4);
  const std::size_t c2 = where.rfind(':'), c1 = where.rfind(':', c2 - 1);
  std::uint32_t line = static_cast<std::uint32_t>(std::stoul(where.substr(c1 + 1, c2 - c1 - 1)));
  if (c.kind == "tokens") line -= kTokensPrologueLines;
  return std::to_string(line) + ":" + where.substr(c2 + 1) + " " + message;
}

TEST(LexerOracle, RecordedVerdictsAreRustcs) {
#if defined(_WIN32)
  GTEST_SKIP() << "the oracle runs rustc through a POSIX shell, which a Windows host lacks";
#endif
  const std::string rustc = ts::find_rustc();
  if (rustc.empty()) GTEST_SKIP() << "rustc not found in $HOME/.cargo/bin or on PATH: the recorded verdicts stand";
  const std::vector<Case> cases = read_cases();
  ASSERT_FALSE(cases.empty());
  ts::ScratchDir dir("zelk-lex-oracle");
  std::vector<std::string> verdicts;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    verdicts.push_back(rustc_verdict(rustc, dir, i, cases[i]));
    EXPECT_EQ(cases[i].verdict, verdicts.back()) << cases[i].kind << " case: " << cases[i].written;
  }
  const char* bless = std::getenv("ZELK_BLESS");
  if (bless == nullptr || std::string(bless) != "1") return;
  std::vector<std::string> lines = read_lines();
  std::size_t next = 0;
  for (std::string& line : lines) {
    if (line.empty() || line[0] == '#') continue;
    line = cases[next].kind + "\t" + cases[next].written + "\t" + verdicts[next];
    ++next;
  }
  std::ofstream out(kCasesPath, std::ios::binary);
  for (const std::string& line : lines) out << line << "\n";
}

}  // namespace
}  // namespace zelk::host
