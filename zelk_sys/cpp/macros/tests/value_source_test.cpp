#include "zelk/macros/value_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelk/host/lexer.h"
#include "zelk/macros/table_abi.h"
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
  struct Row {
    std::string source;
    bool one;
  };
  const std::vector<Row> rows = {
      {"10", true},
      {"Some(-2)", true},
      {"{ let x = 1; x + 1 }", true},
      {"\"20), (3u8, 30\"", true},  // the text is inside a string
      {"'a: loop { break 'a 1 }", true},
      {"|x| x + 1", true},
      {"S { a: 1, b: 2 }", true},
      {"/* ) */ 5 // )", true},
      {"r#\"(\"#", true},
      // Values that would change the table's shape.
      {"20), (3u8, 30", false},
      {"1, 2", false},
      {"1)", false},
      {"(1", false},
      {"[1, 2)", false},
      {"1 } ,", false},
      // Not one expression, or not tokens at all.
      {"", false},
      {"   // only a comment", false},
      {"1 2", false},
      {"1;", false},
      {"let x = 1", false},
      {"\"unterminated", false},
      {"'", false},
      {"/* unterminated", false},
      {"r#\"unterminated\"", false},
      {"a \\ b", false},
      {"\x01", false},
      {std::string(600, '(') + std::string(600, ')'), false},  // deeper than the limit
  };
  for (const Row& row : rows) EXPECT_EQ(is_one_expression(row.source), row.one) << row.source;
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
    ASSERT_EQ(reply.len, 8u);
    EXPECT_EQ(reply.data[0], 1);  // entry 1, the first of the two
    for (std::size_t i = 1; i < 8; ++i) EXPECT_EQ(reply.data[i], 0);
    zelk_free(reply.data, reply.len);
  }
}

}  // namespace
}  // namespace zelk::macros
