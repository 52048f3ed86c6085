/*
 * Checks the C call that solves tables against the macros' own path. Keys are parsed from macro
 * text, encoded as records and sent through zelk_table_solve; the reply is then compared with what
 * generate_hash or read_input gives for the same keys. The helpers copy and free each reply and
 * decode its payload by hand, apart from the code under test. Malformed requests are written as
 * raw bytes, since the encoder would not produce them.
 */
#include "zelk/macros/table_abi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zelk/generator/generate_hash.h"
#include "zelk/host/lexer.h"
#include "zelk/host/span_table.h"
#include "zelk/macros/entry.h"
#include "zelk/macros/parser.h"

namespace zelk::macros {
namespace {

using host::lex_input;
using host::SpanTable;

// The entries the macro reads from `body`, which must be valid.
std::vector<Entry> read(const MacroDecl& decl, const host::LexedInput& input) {
  Result<std::vector<Entry>> entries = read_input(decl, input.stream, SpanTable::kCallSite);
  // Not an ASSERT, which needs a function returning void; a failure is recorded and the test runs
  // on with no entries.
  EXPECT_TRUE(entries) << (entries ? "" : entries.error().messages[0].text);
  return entries ? std::move(entries).value() : std::vector<Entry>{};
}

std::vector<ParsedKey> constants(const std::vector<Entry>& entries) {
  std::vector<ParsedKey> keys;
  for (const Entry& e : entries) keys.push_back(e.key.constant);
  return keys;
}

struct Reply {
  std::uint32_t status;
  std::vector<std::uint8_t> data;
};

Reply call(const std::vector<std::uint8_t>& request) {
  ZelkTableReply reply = zelk_table_solve(request.data(), request.size());
  // Copied before the free below, so the tests never hold reply memory.
  Reply out{reply.status, std::vector<std::uint8_t>(reply.data, reply.data + reply.len)};
  zelk_table_free(reply.data, reply.len);
  return out;
}

std::uint64_t number(const std::vector<std::uint8_t>& data, std::size_t at, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = width; i-- > 0;) v = (v << 8) | data.at(at + i);
  return v;
}

// Reads the payload of a solved reply: the key at 0, the pair count at 8 and the pairs from 16.
// With 2 pairs the map's count sits at 32 and its entries start at 40.
generator::HashState decode_state(const std::vector<std::uint8_t>& data) {
  generator::HashState state;
  state.key = number(data, 0, 8);
  std::size_t at = 16;
  for (std::uint64_t b = number(data, 8, 8); b > 0; --b, at += 8) {
    state.disps.emplace_back(number(data, at, 4), number(data, at + 4, 4));
  }
  const std::uint64_t slots = number(data, at, 8);
  at += 8;
  for (std::uint64_t s = 0; s < slots; ++s, at += 4) state.map.push_back(number(data, at, 4));
  EXPECT_EQ(at, data.size());
  return state;
}

std::string text_of(const std::vector<std::uint8_t>& data) { return std::string(data.begin(), data.end()); }

// Keys of every kind, as a macro call reads them: the request of their
// constants solves to the hash state that the macros' own search finds.
TEST(TableAbi, SolvesToTheMacrosHashState) {
  const std::vector<std::string> bodies = {
      "",
      "\"only\"",
      "\"a\", \"b\", \"c\", \"\\u{e9}t\\u{e9}\", r#\"raw\"#, \"\"",
      "b\"\\x00\\xff\", b\"\", [1, 2u8], *b\"abc\"",
      "'a', '\\n', '\\u{10FFFF}', '\\''",
      "-128i8, 127i8, 0i8, -1i16, 300i16, -5i32, 1i64, -170141183460469231731687303715884105728i128, -3isize",
      "255u8, 65535u16, 4294967295u32, 18446744073709551615u64, 340282366920938463463374607431768211455u128, 9usize",
      "true, false",
  };
  for (const std::string& body : bodies) {
    auto input = lex_input(body);
    std::vector<Entry> entries = read(kMacros[1], input);
    const std::vector<ParsedKey> keys = constants(entries);
    // The round trip is checked first, so a difference further down points at solving and not at
    // the records.
    EXPECT_EQ(table::decode_keys(table::encode_keys(keys)), keys) << body;
    Reply reply = call(table::encode_keys(keys));
    // Must stop here on another status, whose payload decode_state would misread as a table.
    ASSERT_EQ(reply.status, kZelkTableSolved) << body << ": " << text_of(reply.data);
    EXPECT_EQ(decode_state(reply.data), generator::generate_hash(std::span<const Entry>(entries))) << body;
  }
  // Large enough for several attempts' worth of buckets.
  std::vector<ParsedKey> many;
  // The products stay below 2^32 (19999 * 7919 = 158372081), so no two keys are equal.
  for (std::uint32_t i = 0; i < 20000; ++i) many.emplace_back(ParsedKey::Value("key" + std::to_string(i * 7919)));
  Reply reply = call(table::encode_keys(many));
  ASSERT_EQ(reply.status, kZelkTableSolved);
  EXPECT_EQ(decode_state(reply.data), generator::generate_hash(std::span<const ParsedKey>(many)));
}

// The pair of entries named is the macros' duplicate: the later one is the
// entry the macro's error spans, the earlier its first occurrence.
TEST(TableAbi, DuplicatesByTheMacrosIdentity) {
  struct Row {
    std::string body;
    std::uint64_t first, second;
  };
  const std::vector<Row> rows = {
      {"b'a', 1u8, 97u8", 0, 2},
      {"128i8, -128i8", 0, 1},
      {"b\"ab\", [97, 98u8]", 0, 1},
      {"*b\"ab\", \"ab\", b\"ab\"", 0, 2},
      {"\"\\u{e9}\", \"\xc3\xa9\"", 0, 1},
      {"\"A\", \"B\", \"B\", \"A\"", 1, 2},
      {"0x10u16, 1u16, 16u16", 0, 2},
  };
  for (const Row& row : rows) {
    auto input = lex_input(row.body);
    Result<std::vector<Entry>> rejected = read_input(kMacros[1], input.stream, SpanTable::kCallSite);
    ASSERT_FALSE(rejected) << row.body;
    EXPECT_EQ(rejected.error().messages[0].text, "duplicate key");

    // The same keys without the macro's check: what the build side gets.
    std::vector<ParsedKey> keys;
    Parser parser(input.stream, SpanTable::kCallSite);
    while (!parser.at_end()) {
      Result<Expr> expr = parser.parse_expr();
      ASSERT_TRUE(expr) << row.body;
      // The result of from_expr is dereferenced directly, so the rows may hold only constant keys.
      keys.push_back(*ParsedKey::from_expr(*expr));
      parser.eat_op(",");
    }
    Reply reply = call(table::encode_keys(keys));
    ASSERT_EQ(reply.status, kZelkTableDuplicate) << row.body;
    ASSERT_EQ(reply.data.size(), 16u);
    EXPECT_EQ(number(reply.data, 0, 8), row.first) << row.body;
    EXPECT_EQ(number(reply.data, 8, 8), row.second) << row.body;
  }
  // Kinds are part of the identity: equal values of other kinds, with
  // encodings that differ, are distinct keys.
  auto input = lex_input("1u8, 1u16, 1i32, \"a\", b\"a\\x00\", 'a'");
  // The zero byte in the byte string matters: b"a" would encode like "a" and leave no hash to
  // find.
  Reply distinct = call(table::encode_keys(constants(read(kMacros[1], input))));
  EXPECT_EQ(distinct.status, kZelkTableSolved);
}

// Different kinds, same bytes: no hash separates them, as the macros find.
TEST(TableAbi, EqualEncodingsFindNoHash) {
  // 1i8 and true are both the byte 01, 'A' and 65u32 are both 41 00 00 00, and the last two are
  // both eight ff bytes.
  for (const std::string body : {"\"x\", b\"x\"", "1i8, true", "'A', 65u32", "-1i64, 18446744073709551615usize"}) {
    auto input = lex_input(body);
    std::vector<Entry> entries = read(kMacros[1], input);
    Reply reply = call(table::encode_keys(constants(entries)));
    EXPECT_EQ(reply.status, kZelkTableNoHash) << body;
    EXPECT_EQ(text_of(reply.data), "failed to solve ZELK") << body;
  }
}

TEST(TableAbi, MalformedRequestsComeBackAsPanics) {
  struct Row {
    std::vector<std::uint8_t> request;
    std::string message;
  };
  // The first byte is the kind, and 16 is one past the last. The length 5 has one byte after it,
  // the length of eight ff bytes must fail without wrapping, and the char rows read as 0xD800 and
  // 0x110000, one past the highest scalar value.
  const std::vector<Row> rows = {
      {{16}, "zelk_build: unknown key kind in key records"},
      {{0, 5, 0, 0, 0, 0, 0, 0, 0, 'a'}, "zelk_build: truncated key records"},
      {{0, 1, 0}, "zelk_build: truncated key records"},
      {{0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, "zelk_build: truncated key records"},
      {{4, 1}, "zelk_build: truncated key records"},
      {{2, 0x00, 0xd8, 0, 0}, "zelk_build: a char key that is not a Unicode scalar value"},
      {{2, 0x00, 0x00, 0x11, 0}, "zelk_build: a char key that is not a Unicode scalar value"},
      {{15, 2}, "zelk_build: a bool key that is neither 0 nor 1"},
  };
  for (const Row& row : rows) {
    Reply reply = call(row.request);
    EXPECT_EQ(reply.status, kZelkTablePanic);
    EXPECT_EQ(text_of(reply.data), row.message);
  }
}

}  // namespace
}  // namespace zelk::macros
