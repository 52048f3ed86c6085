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

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "unicode.h"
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
    if (!ts::blessing()) {
      EXPECT_EQ(cases[i].verdict, verdicts.back()) << cases[i].kind << " case: " << cases[i].written;
    }
  }
  if (!ts::blessing()) return;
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

// Random literals of every quoted kind, built from pieces that the rules
// above judge (escapes of every sort, valid or not, CR, NUL, non-ASCII,
// combining marks), each the body of its own macro call in one program:
// rustc's first error in each call, or none, must be the lexer's verdict.
// Every literal is terminated, so that rustc reads on past any error.
struct RandomCase {
  std::string text;
  std::uint32_t first_line = 0;  // in the program
};

std::vector<RandomCase> random_cases(std::size_t count) {
  static const std::vector<std::string> kPieces = {"a",
                                                   "Z",
                                                   "0",
                                                   " ",
                                                   "\xC3\xA9",
                                                   "\xF0\x9F\xA6\x80",
                                                   "\xCC\x81",
                                                   std::string(1, '\0'),
                                                   "\t",
                                                   "\r",
                                                   "\r\n",
                                                   "\n",
                                                   "'",
                                                   "\"",
                                                   "\\n",
                                                   "\\r",
                                                   "\\t",
                                                   "\\\\",
                                                   "\\0",
                                                   "\\'",
                                                   "\\\"",
                                                   "\\x41",
                                                   "\\x7f",
                                                   "\\x80",
                                                   "\\xff",
                                                   "\\x0",
                                                   "\\xg1",
                                                   "\\x",
                                                   "\\u{41}",
                                                   "\\u{10FFFF}",
                                                   "\\u{110000}",
                                                   "\\u{D800}",
                                                   "\\u{}",
                                                   "\\u{_41}",
                                                   "\\u{4_1}",
                                                   "\\u{0000041}",
                                                   "\\u41",
                                                   "\\u{41",
                                                   "\\u{4g}",
                                                   "\\q",
                                                   "\\\xC3\xA9",
                                                   "\\\n  ",
                                                   "\\u{0}",
                                                   "\\x00",
                                                   "}"};
  static const std::vector<std::string> kOpen = {"'", "b'", "\"", "b\"", "c\"", "r\"", "br\"", "cr\""};
  std::mt19937 random(20261221);
  std::vector<RandomCase> cases;
  std::uint32_t line = 2;  // of the first call's `lex! {`, after the macro's definition
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& open = kOpen[random() % kOpen.size()];
    const bool single = open.back() == '\'';
    const bool raw = open.find('r') != std::string::npos;
    const char quote = open.back();
    std::string body;
    const std::size_t pieces = random() % 4;
    for (std::size_t k = 0; k < pieces; ++k) {
      const std::string& piece = kPieces[random() % kPieces.size()];
      // What would end the literal early, or (in a character literal) run
      // it into a lifetime or past the line, is left out.
      if (piece.find(quote) != std::string::npos && !(piece.size() == 2 && piece[0] == '\\' && !raw)) continue;
      if (raw && piece[0] == '\\' && piece.find(quote) != std::string::npos) continue;
      if (single && piece.find('\n') != std::string::npos) continue;
      const bool word = piece == "a" || piece == "Z" || piece == "0" || piece == "\xC3\xA9";
      if (open == "'" && body.empty() && word) {
        // `'a...`: only identifier characters after it, so that it reads
        // as one (bad) character literal rather than a lifetime.
        body = piece;
        while (random() % 2 == 0) body += "Z0"[random() % 2];
        break;
      }
      body += piece;
    }
    RandomCase c;
    c.text = open + body + quote;
    c.first_line = line + 1;
    for (char ch : c.text) line += ch == '\n';
    line += 3;  // the literal's line and the call's braces, each on a line of its own
    cases.push_back(std::move(c));
  }
  return cases;
}

TEST(LexerOracle, RandomLiteralsAgreeWithRustc) {
#if defined(_WIN32)
  GTEST_SKIP() << "the oracle runs rustc through a POSIX shell, which a Windows host lacks";
#endif
  const std::string rustc = ts::find_rustc();
  if (rustc.empty()) GTEST_SKIP() << "rustc not found in $HOME/.cargo/bin or on PATH";
  const std::vector<RandomCase> cases = random_cases(3000);
  ts::ScratchDir dir("zelk-lex-random");
  const fs::path source = dir.path() / "random.rs";
  {
    std::ofstream out(source, std::ios::binary);
    out << "macro_rules! lex { ($($t:tt)*) => {}; }\n";
    for (const RandomCase& c : cases) out << "lex! {\n" << c.text << "\n}\n";
  }
  const ts::RustcRun run = ts::run_rustc(
      rustc, source,
      "--edition 2021 --crate-type lib --emit=metadata --color never -o " + ts::shell_quoted(dir.path() / "out.rmeta"));
  // The first error of each line: `error...: message` then ` --> path:line:column`.
  std::map<std::uint32_t, std::pair<std::uint32_t, std::string>> first_error;  // line -> (column, message)
  std::size_t at = 0;
  while ((at = run.output.find("error", at)) != std::string::npos) {
    const bool header = at == 0 || run.output[at - 1] == '\n';
    const std::size_t eol = run.output.find('\n', at);
    const std::size_t colon = run.output.find(": ", at);
    // The arrow is indented by the width of the largest line number shown.
    const std::size_t arrow = eol == std::string::npos ? eol : run.output.find_first_not_of(' ', eol + 1);
    if (!header || arrow == std::string::npos || colon > eol || run.output.compare(arrow, 4, "--> ") != 0) {
      at = eol == std::string::npos ? run.output.size() : eol;
      continue;
    }
    const std::size_t arrow_end = run.output.find('\n', arrow);
    const std::string where = run.output.substr(arrow + 4, arrow_end - arrow - 4);
    const std::size_t c2 = where.rfind(':'), c1 = where.rfind(':', c2 - 1);
    const auto line = static_cast<std::uint32_t>(std::stoul(where.substr(c1 + 1, c2 - c1 - 1)));
    const auto column = static_cast<std::uint32_t>(std::stoul(where.substr(c2 + 1)));
    auto [it, fresh] = first_error.try_emplace(line, column, run.output.substr(colon + 2, eol - colon - 2));
    if (!fresh && column < it->second.first) it->second = {column, run.output.substr(colon + 2, eol - colon - 2)};
    at = arrow_end;
  }
  std::size_t refused = 0;
  for (const RandomCase& c : cases) {
    std::string theirs = "ok";
    const std::uint32_t lines = static_cast<std::uint32_t>(std::count(c.text.begin(), c.text.end(), '\n')) + 1;
    for (std::uint32_t l = c.first_line; l < c.first_line + lines && theirs == "ok"; ++l) {
      auto it = first_error.find(l);
      if (it == first_error.end()) continue;
      theirs = std::to_string(l - c.first_line + 1) + ":" + std::to_string(it->second.first) + " " + it->second.second;
    }
    refused += theirs != "ok";
    EXPECT_EQ(our_verdict(Case{"tokens", c.text, c.text, ""}), theirs) << "literal: " << c.text;
  }
  // The pieces make both outcomes common; a run that refuses all or nothing
  // has not read what rustc said.
  EXPECT_GT(refused, cases.size() / 10) << "rustc said:\n" << run.output.substr(0, 3000);
  EXPECT_LT(refused, cases.size() * 9 / 10);
}

// The lexer's identifier characters are rustc's, every one: rustc lists its
// own through proc_macro::Ident (tests/oracle/identifiers, from which
// unicode_tables.py writes the tables).
TEST(LexerOracle, IdentifierCharactersAreRustcs) {
#if defined(_WIN32)
  GTEST_SKIP() << "the oracle runs rustc through a POSIX shell, which a Windows host lacks";
#endif
  const std::string rustc = ts::find_rustc();
  if (rustc.empty()) GTEST_SKIP() << "rustc not found in $HOME/.cargo/bin or on PATH";
  const fs::path probe = fs::path(ZELK_SOURCE_DIR) / "tests" / "oracle" / "identifiers";
  ts::ScratchDir dir("zelk-identifiers");
  const fs::path library = dir.path() / "libclasses.so", program = dir.path() / "print";
  ts::RustcRun built =
      ts::run_rustc(rustc, probe / "classes.rs",
                    "--edition 2021 --crate-type proc-macro --crate-name classes -o " + ts::shell_quoted(library));
  ASSERT_EQ(built.status, 0) << built.output;
  built = ts::run_rustc(
      rustc, probe / "print.rs",
      "--edition 2021 --extern classes=" + ts::shell_quoted(library) + " -o " + ts::shell_quoted(program));
  ASSERT_EQ(built.status, 0) << built.output;
  const fs::path listing = dir.path() / "classes.txt";
  ASSERT_EQ(std::system((ts::shell_quoted(program) + " > " + ts::shell_quoted(listing)).c_str()), 0);

  // Characters absent from the listing are neither.
  std::vector<std::uint8_t> theirs(0x110000, 0);  // bit 0: starts, bit 1: continues
  std::ifstream in(listing);
  std::string code, flags;
  std::size_t listed = 0;
  while (in >> code >> flags) {
    theirs.at(std::stoul(code, nullptr, 16)) = (flags[0] == '1' ? 1 : 0) | (flags[1] == '1' ? 2 : 0);
    ++listed;
  }
  ASSERT_GT(listed, 100000u) << "the listing is too short to be rustc's";
  std::size_t differ = 0;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::uint8_t ours = (unicode::is_id_start(c) ? 1 : 0) | (unicode::is_id_continue(c) ? 2 : 0);
    if (ours == theirs[c]) continue;
    if (++differ <= 20) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(c) << ": ours " << int(ours) << ", rustc's "
                    << int(theirs[c]) << " (1: starts, 2: continues)";
    }
  }
  EXPECT_EQ(differ, 0u) << "a rustc of a newer Unicode? python3 host/src/unicode_tables.py > "
                           "host/src/unicode_tables.cpp writes its tables";
}

}  // namespace
}  // namespace zelk::host
