#include "zelk/macros/input.h"

#include <gtest/gtest.h>

#include <string>

#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"
#include "zelk/shared/panic.h"

namespace zelk::macros {
namespace {

enum class Grammar { Map, Set };

std::string location(host::LineColumn at) { return std::to_string(at.line) + ":" + std::to_string(at.column); }

// A whole macro input read as a map or a set: "ok <entries>", the error as
// "<message> @ <start>-<end>" (line:column, the end just after the last
// character), or "panic: <message>". The call site spans the whole input.
std::string read(Grammar grammar, const std::string& source) {
  host::LexedInput in = host::lex_input(source);
  Parser parser(in.stream, host::SpanTable::kCallSite);
  try {
    MacroError error;
    if (grammar == Grammar::Map) {
      Result<Map> map = Map::parse(parser);
      if (map) return "ok " + std::to_string(map->entries.size());
      error = std::move(map).error();
    } else {
      Result<Set> set = Set::parse(parser);
      if (set) return "ok " + std::to_string(set->entries.size());
      error = std::move(set).error();
    }
    if (error.messages.size() != 1) return "error with " + std::to_string(error.messages.size()) + " messages";
    const ErrorMessage& m = error.messages[0];
    return m.text + " @ " + location(in.start(m.start)) + "-" + location(in.end(m.end));
  } catch (const shared::Panic& panic) { return std::string("panic: ") + panic.what(); }
}

struct Row {
  Grammar grammar;
  const char* source;
  const char* expected;
};

void check_rows(std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    EXPECT_EQ(read(row.grammar, row.source), row.expected)
        << (row.grammar == Grammar::Map ? "map: " : "set: ") << row.source;
  }
}

constexpr Grammar M = Grammar::Map;
constexpr Grammar S = Grammar::Set;

TEST(InputGrammar, ListsAndSeparators) {
  check_rows({
      {M, "", "ok 0"},
      {S, "", "ok 0"},
      {M, R"("a" => 1)", "ok 1"},
      {M, R"("a" => 1,)", "ok 1"},
      {S, R"("a",)", "ok 1"},
      {S, R"("a", "b", "c")", "ok 3"},
      {M, R"("a" => |x: Vec<u8>, (y, z)| x.len() + y, "b" => 2)", "ok 2"},
      {M, R"("a" => f::<A, B>(1), "b" => [1, 2], "c" => S { x: 1, y: 2 },)", "ok 3"},
      {M, R"("a" => if x { 1 } else { 2 }, "b" => match y { 1 => 2, _ => 3 })", "ok 2"},
  });
}

TEST(InputGrammar, Errors) {
  check_rows({
      // The expression parser's own errors, at the token where it failed.
      {M, ",", "expected an expression @ 1:1-1:2"},
      {S, ",", "expected an expression @ 1:1-1:2"},
      {M, R"("a" => 1,, "b" => 2)", "expected an expression @ 1:10-1:11"},
      {S, R"("a",, "b")", "expected an expression @ 1:5-1:6"},
      {M, R"("a" =>)", "unexpected end of input, expected an expression @ 1:1-1:7"},
      // After a key: the token found, or the call site at the end.
      {M, R"("a" 1)", "expected `=>` @ 1:5-1:6"},
      {M, R"("a")", "expected `=>` @ 1:1-1:4"},
      // A `=` alone is no arrow: it makes the key an assignment.
      {M, R"("a" = > 1)", "expected an expression @ 1:7-1:8"},
      {M, R"("a" {1} => 2)", "expected `=>` @ 1:5-1:6"},  // a group: its opening brace
      {M, R"("a", "b")", "expected `=>` @ 1:4-1:5"},
      // After a value or a set key.
      {M, R"("a" => 1 "b" => 2)", "expected `,` @ 1:10-1:13"},
      {S, R"("a" "b")", "expected `,` @ 1:5-1:8"},
      {S, R"("a" => 1)", "expected `,` @ 1:5-1:6"},
      {M, R"("a" => (1, 2) {3})", "expected `,` @ 1:15-1:16"},
      {M, "\"a\" => 1,\n\"b\" => 2\n\"c\" => 3", "expected `,` @ 3:1-3:4"},
      // The whole key expression, first token to last.
      {M, "x => 1", "unsupported key expression @ 1:1-1:2"},
      {M, R"(foo::bar(1) => 1)", "unsupported key expression @ 1:1-1:12"},
      {S, "\"a\",\n  -5u8,", "unsupported key expression @ 2:3-2:7"},
      {M, "(5i8) => 1", "unsupported key expression @ 1:1-1:6"},
  });
}

TEST(InputGrammar, ErrorOrder) {
  check_rows({
      // A key is evaluated before the token after it is looked at.
      {M, "x 1", "unsupported key expression @ 1:1-1:2"},
      {S, "x \"b\"", "unsupported key expression @ 1:1-1:2"},
      {M, "256u8 \"x\"", "panic: cannot read integer key `256u8` as u8: number too large to fit in target type"},
      {M, "256u8 => ,", "panic: cannot read integer key `256u8` as u8: number too large to fit in target type"},
      // Reading stops at the first error.
      {M, R"("a" 1, 256u8 => 1)", "expected `=>` @ 1:5-1:6"},
      // Reading and evaluation errors win over a duplicate key.
      {M, R"("a" => 1, "a" => 2, "b" 3)", "expected `=>` @ 1:25-1:26"},
      {M, R"("a" => 1, "a" => 2, x => 3)", "unsupported key expression @ 1:21-1:22"},
      {S, R"(1u8, x, 1u8)", "unsupported key expression @ 1:6-1:7"},
  });
}

TEST(InputGrammar, DuplicateKeys) {
  check_rows({
      {M, "1u8 => 1, 1u16 => 2, 1i8 => 3", "ok 3"},
      {M, "1u8 => 1, 1u8 => 1", "duplicate key @ 1:11-1:14"},
      {M, "b'a' => 1, 97u8 => 2", "duplicate key @ 1:12-1:16"},
      {M, "128i8 => 0, -128i8 => 1", "duplicate key @ 1:13-1:19"},
      {M, "0x10u8 => 0, 16u8 => 1", "duplicate key @ 1:14-1:18"},
      {M, R"("a" => 1, "b" => 2, "a" => 3)", "duplicate key @ 1:21-1:24"},
      {M, R"("a" => 1, "a" => 1, "a" => 1)", "duplicate key @ 1:11-1:14"},  // the second of three
      {S, R"("A", "B", "B", "A")", "duplicate key @ 1:11-1:14"},            // the second B only
      {S, "\"a\",\n\"b\",\n  \"a\"", "duplicate key @ 3:3-3:6"},
      {S, R"("a", b"a", 'a')", "ok 3"},  // three kinds
      {S, R"("a", "\x61")", "duplicate key @ 1:6-1:12"},
      {S, R"("ab", r"ab")", "duplicate key @ 1:7-1:12"},
      {S, R"("é", "\u{e9}")", "duplicate key @ 1:6-1:14"},
      {S, R"(b"ab", [97, 98u8])", "duplicate key @ 1:8-1:18"},
      {S, R"([97, 98u8], *b"ab")", "duplicate key @ 1:13-1:19"},
      {S, "true, false, true", "duplicate key @ 1:14-1:18"},
      {S, "'a', 'b', 'a'", "duplicate key @ 1:11-1:14"},
      {S, "1u128, 1u64, 1usize, 1isize, 1i64, 1i128", "ok 6"},
      {S, "- -5i8, 5i8", "duplicate key @ 1:9-1:12"},
      {S, "-5i8, - - -5i8", "duplicate key @ 1:7-1:15"},
      {S, "-0i8, 0i8", "duplicate key @ 1:7-1:10"},
      // A negated literal wraps after the negation: -0xffi8 is 1, not -1.
      {S, "-0xffi8, 1i8", "duplicate key @ 1:10-1:13"},
      {S, "-0xffi8, -1i8", "ok 2"},
      {S, "-129i8, 127i8", "duplicate key @ 1:9-1:14"},
  });
}

TEST(InputGrammar, EntriesKeepTheirOrderAndTokens) {
  host::LexedInput in = host::lex_input(R"("b" => 2 + 3, 'a' => f(x), 1u8 => [y],)");
  Parser parser(in.stream, host::SpanTable::kCallSite);
  Result<Map> map = Map::parse(parser);
  ASSERT_TRUE(map.ok());
  ASSERT_EQ(map->entries.size(), 3u);
  const char* keys[] = {"\"b\"", "'a'", "1u8"};
  const std::size_t value_lengths[] = {3, 2, 1};  // trees: `2 + 3`, `f (x)`, `[y]`
  for (std::size_t i = 0; i < 3; ++i) {
    const Entry& e = map->entries[i];
    TokenStream key_tokens;
    e.key.expression.append_tokens(key_tokens);
    ASSERT_EQ(key_tokens.size(), 1u);
    EXPECT_EQ(key_tokens[0].text, keys[i]);
    TokenStream value_tokens;
    e.value.append_tokens(value_tokens);
    EXPECT_EQ(value_tokens.size(), value_lengths[i]) << i;
    // The user's own trees, origins and spans included.
    EXPECT_NE(key_tokens[0].origin, kNoOrigin);
    EXPECT_EQ(key_tokens[0].span, in.stream[e.key.expression.begin].span);
  }
  EXPECT_EQ(map->entries[0].key.constant, ParsedKey::string("b"));
  EXPECT_EQ(map->entries[2].key.constant, ParsedKey::scalar(KeyKind::U8, 1));
}

TEST(InputGrammar, SetValuesAreUnitAtTheCallSite) {
  host::LexedInput in = host::lex_input(R"("a", "b")");
  const Span call_site{0};
  Parser parser(in.stream, call_site);
  Result<Set> set = Set::parse(parser);
  ASSERT_TRUE(set.ok());
  ASSERT_EQ(set->entries.size(), 2u);
  for (const Entry& e : set->entries) {
    EXPECT_EQ(e.value.kind, ExprKind::Tuple);
    EXPECT_TRUE(e.value.children.empty());
    ASSERT_NE(e.value.owned.get(), nullptr);
    EXPECT_EQ(e.value.stream, e.value.owned.get());
    TokenStream tokens;
    e.value.append_tokens(tokens);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_TRUE(tokens[0].is_group(Delimiter::Parenthesis));
    EXPECT_TRUE(tokens[0].stream.empty());
    EXPECT_EQ(tokens[0].span, call_site);
    EXPECT_EQ(tokens[0].open, call_site);
    EXPECT_EQ(tokens[0].close, call_site);
    EXPECT_EQ(tokens[0].origin, kNoOrigin);
  }
  // Every entry has its own value.
  EXPECT_NE(set->entries[0].value.owned.get(), set->entries[1].value.owned.get());
}

// An entry hashes as its key's constant alone.
TEST(InputGrammar, EntriesHashAsTheirKeys) {
  struct Recorder {
    std::vector<std::uint8_t> bytes;
    void write(const std::uint8_t* data, std::size_t len) { bytes.insert(bytes.end(), data, data + len); }
  };
  host::LexedInput in = host::lex_input(R"("ab" => 1, 'A' => "long value")");
  Parser parser(in.stream, host::SpanTable::kCallSite);
  Result<Map> map = Map::parse(parser);
  ASSERT_TRUE(map.ok());
  Recorder first, second;
  zelk_hash(map->entries[0], first);
  zelk_hash(map->entries[1], second);
  EXPECT_EQ(first.bytes, (std::vector<std::uint8_t>{0x61, 0x62}));
  EXPECT_EQ(second.bytes, (std::vector<std::uint8_t>{0x41, 0, 0, 0}));
}

// Many distinct keys, then one repeat of an early one at the very end.
TEST(InputGrammar, DuplicateFoundAmongManyKeys) {
  std::string source;
  for (int i = 0; i < 5000; ++i) source += std::to_string(i) + "u32, ";
  check_rows({{S, source.c_str(), "ok 5000"}});
  source += "17u32";
  const std::string expected =
      "duplicate key @ 1:" + std::to_string(source.size() - 4) + "-1:" + std::to_string(source.size() + 1);
  check_rows({{S, source.c_str(), expected.c_str()}});
}

}  // namespace
}  // namespace zelk::macros
