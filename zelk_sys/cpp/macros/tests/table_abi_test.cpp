#include "zelk/macros/table_abi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "emit_test_support.h"
#include "integer_kinds.h"
#include "key_samples.h"
#include "zelk/generator/generate_hash.h"
#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"
#include "zelk/host/span_table.h"
#include "zelk/macros/entry.h"
#include "zelk/macros/parser.h"
#include "zelk/macros/utf8.h"
#include "zelk/test_support/token_text.h"

namespace zelk::macros {
namespace {

using host::lex_input;
using host::SpanTable;
using test_support::token_text;

// The keys of a comma-separated list, evaluated as the macros evaluate
// them but without their duplicate check.
std::vector<ParsedKey> keys_of(const std::string& list) {
  auto input = lex_input(list);
  Parser parser(input.stream, SpanTable::kCallSite);
  std::vector<ParsedKey> keys;
  while (!parser.at_end()) {
    Result<Expr> expr = parser.parse_expr();
    EXPECT_TRUE(expr) << list;
    if (!expr) break;
    std::optional<ParsedKey> key = ParsedKey::from_expr(*expr);
    EXPECT_TRUE(key) << list;
    if (key) keys.push_back(std::move(*key));
    parser.eat_op(",");
  }
  return keys;
}

struct Reply {
  std::uint32_t status;
  std::vector<std::uint8_t> data;
  std::string text() const { return std::string(data.begin(), data.end()); }
};

// zelk_table_build over `keys`, with `values` (one per entry) for a map.
Reply build(std::uint32_t shape, const std::vector<std::uint8_t>& keys, const std::vector<std::string>& values = {},
            std::uint32_t flags = 0) {
  std::string blob;
  std::vector<std::size_t> ends;
  for (const std::string& v : values) {
    blob += v;
    ends.push_back(blob.size());
  }
  ZelkReply reply =
      zelk_table_build(shape, flags, keys.data(), keys.size(), reinterpret_cast<const std::uint8_t*>(blob.data()),
                       blob.size(), ends.data(), ends.size());
  Reply out{reply.status, std::vector<std::uint8_t>(reply.data, reply.data + reply.len)};
  zelk_free(reply.data, reply.len);
  return out;
}

std::uint64_t number(const std::vector<std::uint8_t>& data, std::size_t at) {
  std::uint64_t v = 0;
  for (std::size_t i = 8; i-- > 0;) v = (v << 8) | data.at(at + i);
  return v;
}

// Key lists of every kind, each key written as the table writes it, so
// that the macro's expansion of the list and the written table are the
// same tokens.
const std::vector<std::string> kBodies = {
    "",
    "\"only\"",
    "\"a\", \"b\", \"c\", \"\u00e9t\u00e9 \\u{202e}\", \"quote \\\" back \\\\\", \"\"",
    "b\"\\0\\xff\", b\"\", b\"ab\", b\"\\\"\\\\\\n\\r\\t\"",
    "'a', '\\n', '\\u{10ffff}', '\\'', '\"', '\u00e9'",
    "-128i8, 127i8, 0i8, -1i16, 300i16, -5i32, 1i64, -170141183460469231731687303715884105728i128, -3isize",
    "255u8, 65535u16, 4294967295u32, 18446744073709551615u64, 340282366920938463463374607431768211455u128, 9usize",
    "true, false",
};

// The tokens of a written table as the macro would emit them: the types by
// their public paths (the table names their aliases in zelk::__build) and
// integers without digit separators (also the keys', which the macro
// takes as written).
void as_expansion(TokenStream& stream) {
  TokenStream out;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    TokenTree& t = stream[i];
    if (t.is_ident() && t.text == "__build" && i + 2 < stream.size() && stream[i + 1].is_punct(':')) {
      i += 2;  // `__build ::`
      continue;
    }
    if (t.is_literal() && !t.text.empty() && t.text[0] >= '0' && t.text[0] <= '9') std::erase(t.text, '_');
    if (t.is_group()) as_expansion(t.stream);
    out.push_back(std::move(t));
  }
  stream = std::move(out);
}

// The macros' search and the build side's find the same hash state for the
// keys of `body`, each key written as the table writes it, and the written
// table is the macros' expansion, token for token, for all four macros.
void check_written_as_expanded(const std::string& body) {
  const std::vector<ParsedKey> keys = keys_of(body);
  EXPECT_EQ(table::decode_keys(table::encode_keys(keys)), keys) << body;
  table::Solution solution = table::solve(keys);
  ASSERT_EQ(solution.status, ZELK_STATUS_OK) << body;
  EXPECT_EQ(solution.state, generator::generate_hash(std::span<const ParsedKey>(keys))) << body;

  std::string map_body;
  std::vector<std::string> values;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    values.push_back(i % 2 == 0 ? "Some(" + std::to_string(i) + ")" : "{ x }");
    std::string literal;
    table::write_literal(literal, keys[i], false);
    map_body += literal + " => " + values.back() + ", ";
  }
  for (const MacroDecl& decl : kMacros) {
    const bool set = decl.input == InputKind::Set;
    auto input = lex_input(set ? body : map_body);
    // The keys are the user's tokens in the expansion, as written.
    TokenStream expanded = expand(decl, input.stream, SpanTable::kCallSite);
    as_expansion(expanded);
    const std::string expected = token_text(expanded);
    Reply reply = build(decl.shape, table::encode_keys(keys), set ? std::vector<std::string>{} : values);
    ASSERT_EQ(reply.status, ZELK_STATUS_OK) << decl.name << " " << body << ": " << reply.text();
    auto written = lex_input(reply.text());
    as_expansion(written.stream);
    EXPECT_EQ(token_text(written.stream), expected) << decl.name << " " << body;
  }
}

TEST(TableAbi, WritesTheMacrosExpansion) {
  for (const std::string& body : kBodies) check_written_as_expanded(body);
  // Large enough for many buckets and more than one attempt's worth.
  std::vector<ParsedKey> many;
  for (std::uint32_t i = 0; i < 20000; ++i) many.push_back(ParsedKey::string("key" + std::to_string(i * 7919)));
  EXPECT_EQ(table::solve(many).state, generator::generate_hash(std::span<const ParsedKey>(many)));
}

// The keys of each kind's row in the samples, written as the table writes
// them; and each integer kind's edges, from its row in ZELK_KEY_KINDS.
TEST(TableAbi, WritesTheMacrosExpansionOfEveryKind) {
  for (const testing::KeySampleRow& row : testing::read_key_samples()) {
    SCOPED_TRACE(testing::key_samples_at(row.line) + ": " + row.name);
    std::string body;
    for (const testing::KeySample& sample : row.keys) {
      ASSERT_TRUE(sample.key) << sample.source << ": " << sample.failure;
      table::write_literal(body, *sample.key, false);
      body += ", ";
    }
    check_written_as_expanded(body);
  }
  for (const KeyKindInfo& k : testing::integer_kinds()) {
    const testing::IntegerEdges edges = testing::integer_edges(k);
    const std::string suffix(k.suffix);
    std::string body = edges.min.text + suffix + ", " + edges.max.text + suffix + ", 1" + suffix;
    if (k.is_signed) body += ", -1" + suffix;
    SCOPED_TRACE(body);
    check_written_as_expanded(body);
  }
}

// Every literal reads back, through the macros' own evaluation, as the key
// it was written for: each character below U+3000 and a sample above, as a
// char key and inside a string key.
TEST(TableAbi, LiteralsReadBackAsTheirKeys) {
  std::vector<ParsedKey> keys;
  for (char32_t c = 0; c <= 0x10ffff; c += c < 0x3000 ? 1 : 97) {
    if (c >= 0xd800 && c <= 0xdfff) continue;
    keys.push_back(ParsedKey::scalar(KeyKind::Char, static_cast<std::uint32_t>(c)));
    std::string text = "x";
    append_utf8(text, c);
    text += 'y';
    keys.push_back(ParsedKey::string(std::move(text)));
  }
  for (int b = 0; b < 256; ++b) {
    keys.push_back(ParsedKey::byte_string(std::vector<std::uint8_t>{static_cast<std::uint8_t>(b), 'z'}));
  }
  for (bool arrays : {false, true}) {
    std::string list;
    for (const ParsedKey& key : keys) {
      table::write_literal(list, key, arrays);
      list += ",\n";
    }
    EXPECT_EQ(keys_of(list), keys);
  }
}

TEST(TableAbi, LiteralsAsWritten) {
  struct Row {
    std::string key;  // as the macros read it
    std::string literal;
  };
  const std::vector<Row> rows = {
      {"\"plain\"", "\"plain\""},
      {"r#\"say \"hi\"\"#", "\"say \\\"hi\\\"\""},
      {"\"\\x07\\x7f\\u{85}\\u{ad}\"", "\"\\u{7}\\u{7f}\\u{85}\\u{ad}\""},
      {"\"\\u{200b}\\u{202e}\\u{2066}\\u{feff}\"", "\"\\u{200b}\\u{202e}\\u{2066}\\u{feff}\""},
      {"\"na\\u{ef}ve \\u{1F600} \\u{301}\"", "\"na\u00efve \U0001F600 \\u{301}\""},
      {"\"\\u{e000}\\u{fdd0}\\u{fffe}\\u{10ffff}\"", "\"\\u{e000}\\u{fdd0}\\u{fffe}\\u{10ffff}\""},
      {"'\\x27'", "'\\''"},
      {"'\"'", "'\"'"},
      {"b'a'", "97u8"},
      {"[1, 2u8]", "b\"\\x01\\x02\""},
      {"br\"\\\"", "b\"\\\\\""},
      {"0x80i8", "-128i8"},
      {"-0i8", "0i8"},
      {"0xffff_ffffu32", "4_294_967_295u32"},
      {"-9223372036854775808isize", "-9_223_372_036_854_775_808isize"},
      {"1234u16", "1234u16"},
      {"12345u16", "12_345u16"},
      {"-100000i32", "-100_000i32"},
      // Where NFC would change the source: combining marks after their base,
      // a singleton that NFC replaces (Angstrom sign), Hangul jamo that
      // compose; precomposed characters stay.
      {"\"e\\u{301} \\u{212b} \\u{1100}\\u{1161} \\u{e9}\"", "\"e\\u{301} \\u{212b} \u1100\\u{1161} \u00e9\""},
      {"'\\u{301}'", "'\\u{301}'"},
      // NUL before a digit is hex, which no one reads as octal; elsewhere \0.
      {"\"\\01\\0x\\0\"", "\"\\x001\\0x\\0\""},
      {"b\"\\07\\0\"", "b\"\\x007\\0\""},
  };
  for (const Row& row : rows) {
    std::vector<ParsedKey> keys = keys_of(row.key);
    ASSERT_EQ(keys.size(), 1u) << row.key;
    std::string literal;
    table::write_literal(literal, keys[0], false);
    EXPECT_EQ(literal, row.literal) << row.key;
  }
  std::string array;
  table::write_literal(array, keys_of("b\"\\0a\"")[0], true);
  EXPECT_EQ(array, "*b\"\\0a\"");
}

// Each integer kind, from its row in ZELK_KEY_KINDS: the request's bytes
// of a value (the kind's code, then the value at the kind's width,
// little-endian) read as that value, a byte fewer as a truncated request,
// and the literal written for it is its digits with the kind's suffix.
TEST(TableAbi, IntegerKindsFromTheirRows) {
  for (const KeyKindInfo& k : testing::integer_kinds()) {
    const testing::IntegerEdges edges = testing::integer_edges(k);
    const std::string suffix(k.suffix);
    for (const testing::IntegerValue& value :
         {edges.min, edges.max, testing::IntegerValue{1, "1"}, testing::IntegerValue{0, "0"}}) {
      SCOPED_TRACE(value.text + suffix);
      std::vector<std::uint8_t> request{static_cast<std::uint8_t>(k.kind)};
      for (unsigned i = 0; i < k.bits / 8; ++i) request.push_back(static_cast<std::uint8_t>(value.bits >> (8 * i)));
      const ParsedKey key = ParsedKey::scalar(k.kind, value.bits);
      EXPECT_EQ(table::decode_keys(request), std::vector<ParsedKey>{key});
      EXPECT_EQ(table::encode_keys(std::span<const ParsedKey>(&key, 1)), request);
      request.pop_back();
      Reply truncated = build(ZELK_SHAPE_SET, request);
      EXPECT_EQ(truncated.status, ZELK_STATUS_PANIC);
      EXPECT_EQ(truncated.text(), "zelk_build: truncated key records");

      std::string literal;
      table::write_literal(literal, key, false);
      EXPECT_EQ(keys_of(literal), std::vector<ParsedKey>{key}) << literal;
      std::erase(literal, '_');
      EXPECT_EQ(literal, value.text + suffix);
    }
  }
}

// The pair of entries named is the macros' duplicate: the later one is the
// entry the macro's error spans, the earlier its first occurrence.
TEST(TableAbi, DuplicatesByTheMacrosIdentity) {
  struct Row {
    std::string body;
    std::uint64_t first, second;
    std::string literal;
  };
  const std::vector<Row> rows = {
      {"b'a', 1u8, 97u8", 0, 2, "97u8"},
      {"128i8, -128i8", 0, 1, "-128i8"},
      {"b\"ab\", [97, 98u8]", 0, 1, "b\"ab\""},
      {"*b\"ab\", \"ab\", b\"ab\"", 0, 2, "b\"ab\""},
      {"\"\\u{e9}\", \"\xc3\xa9\"", 0, 1, "\"\xc3\xa9\""},
      {"\"A\", \"B\", \"B\", \"A\"", 1, 2, "\"B\""},
      {"0x10u16, 1u16, 16u16", 0, 2, "16u16"},
  };
  for (const Row& row : rows) {
    auto input = lex_input(row.body);
    Result<std::vector<Entry>> rejected = read_input(macro_of(ZELK_SHAPE_SET), input.stream, SpanTable::kCallSite);
    ASSERT_FALSE(rejected) << row.body;
    EXPECT_EQ(rejected.error().messages[0].text, "duplicate key");

    for (ZelkShape shape : {ZELK_SHAPE_SET, ZELK_SHAPE_ORDERED_SET}) {
      Reply reply = build(shape, table::encode_keys(keys_of(row.body)));
      ASSERT_EQ(reply.status, ZELK_STATUS_DUPLICATE) << row.body;
      EXPECT_EQ(number(reply.data, 0), row.first) << row.body;
      EXPECT_EQ(number(reply.data, 8), row.second) << row.body;
      EXPECT_EQ(std::string(reply.data.begin() + 16, reply.data.end()), row.literal) << row.body;
    }
  }
  // Kinds are part of the identity: equal values of other kinds, with
  // encodings that differ, are distinct keys.
  Reply distinct = build(ZELK_SHAPE_SET, table::encode_keys(keys_of("1u8, 1u16, 1i32, \"a\", b\"a\\x00\", 'a'")));
  EXPECT_EQ(distinct.status, ZELK_STATUS_OK) << distinct.text();
}

// Different kinds, same bytes: no hash separates them, as the macros find.
TEST(TableAbi, EqualEncodingsFindNoHash) {
  for (const std::string body : {"\"x\", b\"x\"", "1i8, true", "'A', 65u32", "-1i64, 18446744073709551615usize"}) {
    Reply reply = build(ZELK_SHAPE_SET, table::encode_keys(keys_of(body)));
    EXPECT_EQ(reply.status, ZELK_STATUS_NO_HASH) << body;
    EXPECT_EQ(reply.text(), "failed to solve ZELK") << body;
  }
}

TEST(TableAbi, MalformedRequestsComeBackAsPanics) {
  struct Row {
    std::vector<std::uint8_t> keys;
    std::string message;
  };
  const std::vector<Row> rows = {
      // ZELK_KEY_KIND_COUNT: the first number no kind has.
      {{ZELK_KEY_KIND_COUNT}, "zelk_build: unknown key kind in key records"},
      {{0, 5, 0, 0, 0, 0, 0, 0, 0, 'a'}, "zelk_build: truncated key records"},
      {{0, 1, 0}, "zelk_build: truncated key records"},
      {{0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, "zelk_build: truncated key records"},
      {{4, 1}, "zelk_build: truncated key records"},
      {{2, 0x00, 0xd8, 0, 0}, "zelk_build: a char key that is not a Unicode scalar value"},
      {{2, 0x00, 0x00, 0x11, 0}, "zelk_build: a char key that is not a Unicode scalar value"},
      {{15, 2}, "zelk_build: a bool key that is neither 0 nor 1"},
      {{0, 1, 0, 0, 0, 0, 0, 0, 0, 0xff}, "zelk_build: a string key that is not UTF-8"},
      {{0, 3, 0, 0, 0, 0, 0, 0, 0, 0xed, 0xa0, 0x80}, "zelk_build: a string key that is not UTF-8"},
  };
  for (const Row& row : rows) {
    Reply reply = build(ZELK_SHAPE_SET, row.keys);
    EXPECT_EQ(reply.status, ZELK_STATUS_PANIC);
    EXPECT_EQ(reply.text(), row.message);
  }
  const std::vector<std::uint8_t> one_key = table::encode_keys(keys_of("1u8"));
  EXPECT_EQ(build(ZELK_SHAPE_MAP, one_key).text(), "zelk_build: one value per entry");
  EXPECT_EQ(build(ZELK_SHAPE_SET, one_key, {"1"}).text(), "zelk_build: one value per entry");
  EXPECT_EQ(build(4, one_key).text(), "zelk_build: unknown table shape");
  EXPECT_EQ(build(ZELK_SHAPE_SET, one_key, {}, 8).text(), "zelk_build: unknown flags");
  std::size_t bad_end = 5;
  ZelkReply reply = zelk_table_build(ZELK_SHAPE_MAP, 0, one_key.data(), one_key.size(), nullptr, 0, &bad_end, 1);
  EXPECT_EQ(reply.status, ZELK_STATUS_PANIC);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reply.data), reply.len), "zelk_build: value ends out of range");
  zelk_free(reply.data, reply.len);
}

}  // namespace
}  // namespace zelk::macros
