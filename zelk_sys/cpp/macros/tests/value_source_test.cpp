#include "zelk/macros/value_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/table_abi.h"
#include "zelk/test_support/rustc.h"
#include "zelk/test_support/token_text.h"

namespace zelk::macros {
namespace {

using test_support::token_text;

// Sources of every kind of token the structure depends on: where literals
// and comments end, lifetimes beside characters, numbers beside ranges and
// field access, raw and prefixed forms, joint punctuation.
const std::vector<std::string> kSources = {
    "1",
    "Some(-2)",
    "{ 3 }",
    "\"four, ) ]\"",
    "[5, 6]",
    "Kind::Seven",
    "\"esc \\\" ) \\\\\"",
    "r#\"raw \" ) \"#",
    "r##\"two \"# ) \"##",
    "br\"x)\" , b\"\\\"(\" , c\"c\" , cr#\"(\"#",
    "b'(' , b'\\'' , '\\'' , ')' , '\\u{29}' , 'é'",
    "'a: loop { break 'a 1 }",
    "&'static str",
    "|x: &'_ u8| -> u8 { *x }",
    "r#type + r#match",
    "1..2 , 1..=2 , ..3 , 1. , 1.5e-3 , 2e+4f64 , 0x1e+5 , 0b1_0 , 1.max(2) , x.0.1",
    "a => b , a::<b>() , a >>= b , a && b || !c , a ..= b , a += b",
    "/* ( /* nested ) */ */ f( // ) line comment\n 1)",
    "matches!(x, Some(_) | None)",
    "naïve_ident + 名前",
    "a\u0085b\u2028c",
    // Doc comments are tokens; four slashes and empty block comments are not
    // doc comments.
    "/// outer \"doc\" \\ 'q'\n1 //! inner\n",
    "/** block */ x /*! inner */ + /** nested /* c */ */ y",
    "//// plain\n/**/ /***/ /*** plain */ 1 +/// doc\n2",
    "/// crlf\r\n/** a\r\nb */ 1",
    "1 ///\u0085\u2028",
};

// The tokens are the stand-in host's, tree for tree.
TEST(ValueSource, LexesAsTheHost) {
  for (const std::string& source : kSources) {
    std::optional<TokenStream> tokens = lex_value(source);
    ASSERT_TRUE(tokens) << source;
    // By kind, so that a literal and an identifier of one text differ.
    const test_support::TokenTextOptions kinds{test_support::Layout::Kinds};
    EXPECT_EQ(token_text(*tokens, kinds), token_text(host::lex_input(source).stream, kinds)) << source;
  }
}

TEST(ValueSource, OneExpressionExactly) {
  constexpr ValueCheck kOne = ValueCheck::OneExpression;
  constexpr ValueCheck kNot = ValueCheck::NotOneExpression;
  constexpr ValueCheck kDeep = ValueCheck::TooDeep;
  constexpr ValueCheck kDoc = ValueCheck::DocComment;
  struct Row {
    std::string source;
    ValueCheck check;
  };
  const auto nested = [](std::size_t levels, const std::string& inside) {
    return std::string(levels, '(') + inside + std::string(levels, ')');
  };
  const std::vector<Row> rows = {
      {"10", kOne},
      {"Some(-2)", kOne},
      {"{ let x = 1; x + 1 }", kOne},
      {"\"20), (3u8, 30\"", kOne},  // the text is inside a string
      {"'a: loop { break 'a 1 }", kOne},
      {"|x| x + 1", kOne},
      {"S { a: 1, b: 2 }", kOne},
      {"/* ) */ 5 // )", kOne},
      {"r#\"(\"#", kOne},
      // Comments, which the table keeps.
      {"5 // five", kOne},
      {"13 //", kOne},
      {"16\n// trailing", kOne},
      {"// before\n7", kOne},
      {"1 + // inside\n2", kOne},
      {"11 //// four slashes", kOne},
      {"/**/ 12 /***/ + /*** plain */ 1", kOne},
      {"\"a // b /// c\"", kOne},
      {"1e-_5", kOne},
      // Values that would change the table's shape.
      {"20), (3u8, 30", kNot},
      {"1, 2", kNot},
      {"1)", kNot},
      {"(1", kNot},
      {"[1, 2)", kNot},
      {"1 } ,", kNot},
      // Not one expression, or not tokens at all.
      {"", kNot},
      {"   // only a comment", kNot},
      {"1 2", kNot},
      {"1;", kNot},
      {"let x = 1", kNot},
      {"\"unterminated", kNot},
      {"'", kNot},
      {"/* unterminated", kNot},
      {"/** unterminated", kNot},
      {"/// bare \r carriage return\n1", kNot},
      {"r#\"unterminated\"", kNot},
      {"a \\ b", kNot},
      {"\x01", kNot},
      {"1e-", kNot},
      // Doc comments: before, after, inside; outer and inner, line and block.
      {"/// doc\n12", kDoc},
      {"12 /// doc", kDoc},
      {"//! inner\n12", kDoc},
      {"12 //! inner", kDoc},
      {"/** doc */ 12", kDoc},
      {"12 /** doc */", kDoc},
      {"/*! inner */ 12", kDoc},
      {"1 + /// doc\n2", kDoc},
      {"1 /** doc */ + 2", kDoc},
      {"Some(/// doc\n1)", kDoc},
      // Deeper than the limit, which Rust itself would take.
      {nested(256, "1"), kOne},
      {nested(257, "1"), kDeep},
      {nested(600, "1"), kDeep},
      {std::string(256, '-') + "1", kOne},
      {std::string(300, '-') + "1", kDeep},
      {nested(256, "/// doc\n1"), kDeep},  // the attribute's brackets are one more
      {nested(257, "1, 2"), kDeep},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(static_cast<int>(check_value(row.source)), static_cast<int>(row.check)) << row.source;
    EXPECT_EQ(is_one_expression(row.source), row.check == kOne) << row.source;
  }
}

// Where the text's last line is a line comment, outside literals and block
// comments.
TEST(ValueSource, EndsInALineComment) {
  const std::vector<std::pair<std::string, bool>> rows = {
      {"5 // five", true},
      {"13 //", true},
      {"16\n// trailing", true},
      {"5 // a carriage return\r", true},
      {"'/' // c", true},
      {"1 /* // */ + 2 // c", true},
      {"5", false},
      {"5 // five\n", false},
      {"// before\n5", false},
      {"\"a // b\"", false},
      {"r#\"//\"#", false},
      {"/* // */ 5", false},
      {"/* a\n // b */ 5", false},
      {"\"x\n// y\"", false},
      {"5 /* c */", false},
  };
  for (const auto& [source, ends] : rows) EXPECT_EQ(ends_in_line_comment(source), ends) << source;
}

// Numbers split where the compiler splits them, whatever the exponent's
// form: `e` or `E`, a sign or none, underscores before its first digit, a
// suffix. `trees` is the number of trees the text is; 0 where the compiler
// refuses the number (no digits, or a float in another base).
struct NumberCase {
  const char* text;
  std::size_t trees;
};
const NumberCase kNumbers[] = {
    {"1e-_5", 1},    {"1e+_5", 1},    {"1E-_5", 1},      {"1e_5", 1},     {"1e__5", 1},        {"1e-5", 1},
    {"1E+5", 1},     {"2.5e10", 1},   {"1.5e-_5f32", 1}, {"1e-_5f64", 1}, {"1e5f64", 1},       {"2E+_3_", 1},
    {"1_e5", 1},     {"1__e-_5_", 1}, {"1e5e5", 1},      {"1E5_f32", 1},  {"1e-_5_u8", 1},     {"0e0", 1},
    {"00e-_0", 1},   {"1.5E+_9x", 1}, {"1.", 1},         {"1.\u2028", 1}, {"0x1e+5", 3},       {"0x1E-_5", 3},
    {"1.e3", 3},     {"1._5", 3},     {"1e-5.5", 3},     {"1.0.0", 3},    {"1e-_5.max(2)", 4}, {"1e", 0},
    {"1e-", 0},      {"1e-_", 0},     {"1e_", 0},        {"1e+f32", 0},   {"1em", 0},          {"1ef32", 0},
    {"1.0e-f32", 0}, {"0x", 0},       {"0b_", 0},        {"0b1e5", 0},    {"0b1e-5", 0},       {"0o7e-_1", 0},
    {"0x1.5", 0},
};

// The value tokenizer and the stand-in host's lexer agree on every case:
// the same trees, or both refuse it.
TEST(ValueSource, NumbersLexAsTheHost) {
  const test_support::TokenTextOptions kinds{test_support::Layout::Kinds};
  for (const NumberCase& c : kNumbers) {
    std::optional<TokenStream> tokens = lex_value(c.text);
    if (c.trees == 0) {
      EXPECT_FALSE(tokens) << c.text;
      EXPECT_THROW(host::lex_input(c.text), std::invalid_argument) << c.text;
      EXPECT_FALSE(is_one_expression(c.text)) << c.text;
      continue;
    }
    ASSERT_TRUE(tokens) << c.text;
    EXPECT_EQ(tokens->size(), c.trees) << c.text << ": " << token_text(*tokens, kinds);
    EXPECT_EQ(token_text(*tokens, kinds), token_text(host::lex_input(c.text).stream, kinds)) << c.text;
    if (c.trees == 1) { EXPECT_TRUE(is_one_expression(c.text)) << c.text; }
  }
}

// The cases are the compiler's: each lexes to that many token trees in one
// program (a macro that counts its trees, `count!(3; 0x1e+5)`), and each
// refused one fails alone with the lexer's error about the number.
TEST(ValueSource, NumberCasesAreRustcs) {
#if defined(_WIN32)
  GTEST_SKIP() << "the oracle runs rustc through a POSIX shell, which a Windows host lacks";
#endif
  const std::string rustc = test_support::find_rustc();
  if (rustc.empty()) GTEST_SKIP() << "rustc not found in $HOME/.cargo/bin or on PATH";
  test_support::ScratchDir dir("zelk-number-oracle");
  const std::string prologue =
      "macro_rules! count { ($n:literal; $($t:tt)*) => { const _: [(); $n] = [$({ let _ = stringify!($t); }),*]; }; "
      "}\n";
  const std::string arguments = "--edition 2021 --crate-type lib --emit=metadata --color never -o " +
                                test_support::shell_quoted(dir.path() / "out.rmeta");
  auto write = [&](const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir.path() / name;
    std::ofstream(path, std::ios::binary) << prologue << text;
    return path;
  };
  std::string counted;
  for (const NumberCase& c : kNumbers) {
    if (c.trees != 0) counted += "count!(" + std::to_string(c.trees) + "; " + c.text + ");\n";
  }
  const test_support::RustcRun all = test_support::run_rustc(rustc, write("counted.rs", counted), arguments);
  EXPECT_EQ(all.status, 0) << all.output;
  std::size_t index = 0;
  for (const NumberCase& c : kNumbers) {
    if (c.trees != 0) continue;
    const std::string name = "refused" + std::to_string(index++) + ".rs";
    const test_support::RustcRun one =
        test_support::run_rustc(rustc, write(name, "count!(1; " + std::string(c.text) + ");\n"), arguments);
    EXPECT_NE(one.status, 0) << c.text;
    const bool about_the_number = one.output.find("digit") != std::string::npos ||
                                  one.output.find("float literal is not supported") != std::string::npos;
    EXPECT_TRUE(about_the_number) << c.text << ":\n" << one.output;
  }
}

// The builder refuses the table, naming the first such entry, and writes
// nothing.
TEST(ValueSource, TheTableIsRefused) {
  const std::vector<ParsedKey> keys = {ParsedKey::scalar(KeyKind::U8, 1), ParsedKey::scalar(KeyKind::U8, 2),
                                       ParsedKey::scalar(KeyKind::U8, 3)};
  const std::vector<std::uint8_t> request = table::encode_keys(keys);
  for (ZelkShape shape : {ZELK_SHAPE_MAP, ZELK_SHAPE_ORDERED_MAP}) {
    const std::string values = std::string("10") + "20), (3u8, 30" + "(" + "30";
    const std::size_t ends[] = {2, 15, 16};
    ZelkReply reply = zelk_table_build(shape, 0, request.data(), request.size(),
                                       reinterpret_cast<const std::uint8_t*>(values.data()), values.size(), ends, 3);
    EXPECT_EQ(reply.status, ZELK_STATUS_NOT_ONE_EXPRESSION);
    ASSERT_EQ(reply.len, 9u);
    EXPECT_EQ(reply.data[0], 1);  // entry 1, the first of the two
    for (std::size_t i = 1; i < 8; ++i) EXPECT_EQ(reply.data[i], 0);
    EXPECT_EQ(reply.data[8], static_cast<std::uint8_t>(ValueCheck::NotOneExpression));
    zelk_free(reply.data, reply.len);
  }
}

// A map of keys 0u8, 1u8, ... to `values` through the C call: its status
// and reply.
std::pair<std::uint32_t, std::string> build_map(const std::vector<std::string>& values) {
  std::vector<ParsedKey> keys;
  std::string blob;
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < values.size(); ++i) {
    keys.push_back(ParsedKey::scalar(KeyKind::U8, static_cast<std::uint8_t>(i)));
    blob += values[i];
    ends.push_back(blob.size());
  }
  const std::vector<std::uint8_t> request = table::encode_keys(keys);
  ZelkReply reply =
      zelk_table_build(ZELK_SHAPE_MAP, 0, request.data(), request.size(),
                       reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size(), ends.data(), ends.size());
  std::pair<std::uint32_t, std::string> out{reply.status, std::string(reply.data, reply.data + reply.len)};
  zelk_free(reply.data, reply.len);
  return out;
}

// The reply says why the value is refused, after the entry.
TEST(ValueSource, TheRefusalSaysWhy) {
  const std::vector<std::pair<std::string, ValueCheck>> rows = {
      {"1, 2", ValueCheck::NotOneExpression},
      {std::string(257, '(') + "1" + std::string(257, ')'), ValueCheck::TooDeep},
      {std::string(257, '!') + "x", ValueCheck::TooDeep},
      {"/// doc\n12", ValueCheck::DocComment},
      {"12 /** doc */", ValueCheck::DocComment},
  };
  for (const auto& [value, why] : rows) {
    const auto [status, reply] = build_map({"0", value});
    EXPECT_EQ(status, ZELK_STATUS_NOT_ONE_EXPRESSION) << value;
    ASSERT_EQ(reply.size(), 9u) << value;
    EXPECT_EQ(reply[0], 1) << value;
    EXPECT_EQ(static_cast<std::uint8_t>(reply[8]), static_cast<std::uint8_t>(why)) << value;
  }
}

// Comments in values are written as they stand, and the table is the same
// tokens as the one of the same values without them: a value whose last
// line is a line comment ends its line, so that the comment swallows
// nothing the table writes after it.
TEST(ValueSource, CommentsKeepTheTable) {
  const std::vector<std::pair<std::string, std::string>> values = {
      {"5 // five", "5"},
      {"13 //", "13"},
      {"16\n// trailing", "16"},
      {"// before\n7", "7"},
      {"1 + // inside\n2", "1 + 2"},
      {"/* ) */ 5 // )", "5"},
      {"8 //// four slashes", "8"},
      {"/**/ 9 /* after */", "9"},
      {"10 // carriage return\r", "10"},
      {"\"a // not a comment\"", "\"a // not a comment\""},
      {"\"http://x\" // after", "\"http://x\""},
      {"r#\"/* \"# // c", "r#\"/* \"#"},
  };
  std::vector<std::string> with, without;
  for (const auto& [commented, plain] : values) {
    with.push_back(commented);
    without.push_back(plain);
  }
  const auto [status, table] = build_map(with);
  ASSERT_EQ(status, ZELK_STATUS_OK) << table;
  const auto [plain_status, plain_table] = build_map(without);
  ASSERT_EQ(plain_status, ZELK_STATUS_OK) << plain_table;
  for (const std::string& value : with) EXPECT_NE(table.find(value), std::string::npos) << value;
  EXPECT_NE(table.find("(0u8, 5 // five\n"), std::string::npos) << table;
  EXPECT_NE(table.find("(1u8, 13 //\n"), std::string::npos) << table;
  const test_support::TokenTextOptions kinds{test_support::Layout::Kinds};
  EXPECT_EQ(token_text(host::lex_input(table).stream, kinds), token_text(host::lex_input(plain_table).stream, kinds))
      << table;
}

}  // namespace
}  // namespace zelk::macros
