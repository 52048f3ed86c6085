// Half-typed input, as an editor's proc-macro server expands it while the
// user types: every key and value of the golden inputs and of the end-to-end
// tables, cut at every token boundary with its open groups closed, and with
// an attribute or a doc comment inserted at every token boundary. Each must
// expand or be a compile error; under the sanitizers (the sanitize stage
// runs this suite) a crash or a report fails it as well. The build-time
// tables' value check reads every value form too.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "zelk/host/diagnostic.h"
#include "zelk/host/expand_command.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/parser.h"
#include "zelk/macros/value_source.h"
#include "zelk/test_support/files.h"

namespace zelk::host {
namespace {

namespace fs = std::filesystem;
using macros::Delimiter;
using macros::TokenStream;
using macros::TokenTree;

const fs::path kSourceDir = ZELK_SOURCE_DIR;

// The files whose tables are swept: each holds macro calls somewhere in it.
std::vector<fs::path> table_files() {
  std::vector<fs::path> files = {kSourceDir / "tests" / "e2e" / "tests" / "tables.rs"};
  for (const fs::path& dir : {kSourceDir / "tests" / "golden", kSourceDir / "tests" / "e2e" / "tables"}) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() == ".rs") files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

enum class Role : std::uint8_t { Key, Value };

struct Written {
  Role role;
  std::string text;
  friend bool operator<(const Written& a, const Written& b) {
    return a.role != b.role ? a.role < b.role : a.text < b.text;
  }
};

bool is_table_macro(const TokenTree& t) {
  static constexpr std::array<std::string_view, 4> kNames = {"zelk_map", "zelk_set", "zelk_ordered_map",
                                                             "zelk_ordered_set"};
  return t.is_ident() && std::find(kNames.begin(), kNames.end(), t.text) != kNames.end();
}

// The source text of the trees [begin, end) of `stream`.
std::string text_of(const LexedInput& in, const TokenStream& stream, std::uint32_t begin, std::uint32_t end) {
  const std::uint32_t from = in.spans.range(stream[begin].span).begin;
  const std::uint32_t to = in.spans.range(stream[end - 1].span).end;
  return std::string(in.source.text().substr(from, to - from));
}

// The keys and values of one macro call's body, as far as it reads.
void read_call(const LexedInput& in, const TokenTree& body, bool map, std::set<Written>& out) {
  macros::Parser parser(body.stream, SpanTable::kCallSite);
  while (!parser.at_end()) {
    macros::Result<macros::Expr> key = parser.parse_expr();
    if (!key) return;
    out.insert({Role::Key, text_of(in, body.stream, key->begin, key->end)});
    if (map) {
      if (!parser.eat_op("=>")) return;
      macros::Result<macros::Expr> value = parser.parse_expr();
      if (!value) return;
      out.insert({Role::Value, text_of(in, body.stream, value->begin, value->end)});
    }
    if (!parser.eat_op(",")) return;
  }
}

void find_calls(const LexedInput& in, const TokenStream& stream, std::set<Written>& out) {
  for (std::size_t i = 0; i < stream.size(); ++i) {
    const TokenTree& t = stream[i];
    if (t.is_group()) find_calls(in, t.stream, out);
    if (is_table_macro(t) && i + 2 < stream.size() && stream[i + 1].is_punct('!') && stream[i + 2].is_group()) {
      read_call(in, stream[i + 2], t.text.find("map") != std::string::npos, out);
    }
  }
}

// A place between two tokens of an expression's text, and the delimiters
// that close the groups open there, innermost first.
struct Boundary {
  std::uint32_t offset;
  std::string closers;
};

char closer(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return ')';
    case Delimiter::Bracket: return ']';
    case Delimiter::Brace: return '}';
    case Delimiter::None: break;
  }
  return ' ';
}

void boundaries(const LexedInput& in, const TokenStream& stream, const std::string& closers,
                std::vector<Boundary>& out) {
  for (const TokenTree& t : stream) {
    if (t.is_group()) {
      const std::string inside = std::string(1, closer(t.delimiter)) + closers;
      out.push_back({in.spans.range(t.open).end, inside});
      boundaries(in, t.stream, inside, out);
      out.push_back({in.spans.range(t.close).end, closers});
    } else {
      out.push_back({in.spans.range(t.span).end, closers});
    }
  }
}

// Every half-typed form of one expression: its prefixes, closed, and the
// expression with an attribute or a doc comment at each boundary.
std::vector<std::string> half_typed(const std::string& text) {
  const LexedInput in = lex_input(text);
  std::vector<Boundary> cuts = {{0, ""}};
  boundaries(in, in.stream, "", cuts);
  std::vector<std::string> forms;
  std::set<std::uint32_t> seen;
  for (const Boundary& b : cuts) {
    if (!seen.insert(b.offset).second) continue;  // a doc comment's trees share one span
    const std::string before = text.substr(0, b.offset), after = text.substr(b.offset);
    forms.push_back(before + b.closers);
    forms.push_back(before + " #[a] " + after);
    forms.push_back(before + "\n/// d\n" + after);
  }
  return forms;
}

struct Tally {
  std::uint64_t inputs = 0, expanded = 0, errors = 0;
};

void expand(const std::string& call, Tally& tally) {
  std::istringstream in(call);
  std::ostringstream out, err;
  const int status = run_expand({}, in, out, err);
  ++tally.inputs;
  if (status == kExitOk) {
    ++tally.expanded;
  } else {
    ++tally.errors;
    // A half-typed table is the user's mistake: a compile error, never the
    // macro's panic.
    ASSERT_EQ(status, kExitUserError) << call << "\n" << err.str().substr(0, 400);
  }
}

TEST(HalfTypedTest, EveryPrefixAndEveryInsertedAttributeExpandsOrIsAnError) {
  std::set<Written> written;
  for (const fs::path& file : table_files()) {
    const std::string text = test_support::slurp(file);
    ASSERT_FALSE(text.empty()) << file;
    const LexedInput in = lex_input(text, file.string());
    find_calls(in, in.stream, written);
  }
  // The swept tables hold keys and values of every kind: a handful would
  // mean the files moved or their calls were not found.
  ASSERT_GT(written.size(), 300U);

  Tally tally;
  std::uint64_t value_checks = 0;
  for (const Written& w : written) {
    for (const std::string& form : half_typed(w.text)) {
      if (w.role == Role::Key) {
        expand("zelk_map! { " + form + " => 1 }", tally);
      } else {
        expand("zelk_map! { \"k\" => " + form + " }", tally);
        // zelk_build's check of a value source runs the same parser.
        (void)macros::check_value(form);
        ++value_checks;
      }
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  std::cout << "half-typed sweep: " << written.size() << " keys and values, " << tally.inputs << " expansions ("
            << tally.expanded << " expanded, " << tally.errors << " errors), " << value_checks << " value checks\n";
  // Both outcomes must occur, or the forms are not what this test means.
  EXPECT_GT(tally.expanded, 1000U);
  EXPECT_GT(tally.errors, 1000U);
}

// The values that once dereferenced a null tree: attributes as the last
// thing in a struct literal or a struct pattern. As a value and as a key
// each is an error at the closing brace, and zelk_build's value check
// refuses it.
TEST(HalfTypedTest, AttributesLastInAStructAreAnErrorAtTheBrace) {
  struct Case {
    std::string value;
    std::string brace;  // where the error points, "line:column" within the value
    macros::ValueCheck check;
  };
  const std::vector<Case> cases = {
      {"S { x: 1, #[a] }", "1:16", macros::ValueCheck::NotOneExpression},
      {"S { #[a] }", "1:10", macros::ValueCheck::NotOneExpression},
      {"S { #[a] #[b] }", "1:15", macros::ValueCheck::NotOneExpression},
      {"S { 0: 1, #[a] }", "1:16", macros::ValueCheck::NotOneExpression},
      {"match 1 { S { #[a] } => 1, _ => 2 }", "1:20", macros::ValueCheck::NotOneExpression},
      {"{ let S { #[a] } = y; 1 }", "1:16", macros::ValueCheck::NotOneExpression},
      {"|S { #[a] }| 1", "1:11", macros::ValueCheck::NotOneExpression},
      {"if let S { #[a] } = y { 1 } else { 2 }", "1:17", macros::ValueCheck::NotOneExpression},
      // zelk_build refuses a doc comment before the parser reads it.
      {"S { x: 1, /// a doc comment left behind\n}", "2:1", macros::ValueCheck::DocComment},
  };
  for (const Case& c : cases) {
    for (const bool as_key : {false, true}) {
      const std::string before = as_key ? "zelk_map! { " : "zelk_map! { \"a\" => ";
      const std::string call = before + c.value + (as_key ? " => 1 }" : " }");
      // On the first line the value starts after `before`.
      const std::string where =
          c.brace.rfind("1:", 0) == 0 ? "1:" + std::to_string(before.size() + std::stoul(c.brace.substr(2))) : c.brace;
      std::istringstream in(call);
      std::ostringstream out, err;
      EXPECT_EQ(run_expand({}, in, out, err), kExitUserError) << call;
      EXPECT_EQ(err.str().substr(0, err.str().find('\n', err.str().find('\n') + 1)),
                "error: expected a field name, found `}`\n --> <stdin>:" + where)
          << call;
    }
    EXPECT_EQ(macros::check_value(c.value), c.check) << c.value;
  }
}

}  // namespace
}  // namespace zelk::host
