#include "zelk/macros/key.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/parser.h"
#include "zelk/shared/panic.h"

namespace zelk::macros {
namespace {

// Tests write `-$k` with `$k` = 128i8, as a macro_rules! caller passes it,
// as `-$(128i8)`: every `$` followed by parentheses becomes an invisible
// group over the contents.
TokenStream with_invisible_groups(const TokenStream& in) {
  TokenStream out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const TokenTree& t = in[i];
    if (t.is_punct('$') && i + 1 < in.size() && in[i + 1].is_group(Delimiter::Parenthesis)) {
      const TokenTree& g = in[i + 1];
      out.push_back(TokenTree::group(Delimiter::None, with_invisible_groups(g.stream), g.span, g.open, g.close));
      ++i;
    } else if (t.is_group()) {
      TokenTree copy = t;
      copy.stream = with_invisible_groups(t.stream);
      out.push_back(std::move(copy));
    } else {
      out.push_back(t);
    }
  }
  return out;
}

std::string u128_string(shared::u128 v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return s;
}

std::string i128_string(shared::i128 v) {
  if (v >= 0) return u128_string(static_cast<shared::u128>(v));
  std::string s = "-";
  s += u128_string(static_cast<shared::u128>(0) - static_cast<shared::u128>(v));
  return s;
}

// "kind value", e.g. "i8 -128", "bytes 01 02", "str abc".
std::string dump(const ParsedKey& key) {
  static constexpr const char* kNames[] = {"str",   "bytes", "char", "i8",  "i16", "i32",  "i64",   "i128",
                                           "isize", "u8",    "u16",  "u32", "u64", "u128", "usize", "bool"};
  static_assert(std::size(kNames) == static_cast<std::size_t>(kLastKeyKind) + 1);
  std::string out = kNames[static_cast<std::size_t>(key.kind())];
  switch (key.kind()) {
    case KeyKind::String:
      out += ' ';
      out += key.text();
      break;
    case KeyKind::ByteString:
      for (std::uint8_t b : key.bytes()) {
        char buf[4];
        std::snprintf(buf, sizeof buf, " %02X", b);
        out += buf;
      }
      break;
    case KeyKind::Char: {
      char buf[16];
      std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(key.bits()));
      out += buf;
      break;
    }
    case KeyKind::Bool: out += key.bits() != 0 ? " true" : " false"; break;
    default: out += ' '; out += is_signed(key.kind()) ? i128_string(key.signed_value()) : u128_string(key.bits());
  }
  return out;
}

// The key written as Rust source, evaluated: its dump, "absent", or
// "panic: <message>".
std::string evaluate(const std::string& source) {
  host::LexedInput in = host::lex_input(source);
  TokenStream stream = with_invisible_groups(in.stream);
  Parser parser(stream, host::SpanTable::kCallSite);
  Result<Expr> expr = parser.parse_expr();
  if (!expr) return "parse error: " + expr.error().messages.at(0).text;
  if (!parser.at_end()) return "parse error: trailing tokens";
  try {
    std::optional<ParsedKey> key = ParsedKey::from_expr(*expr);
    return key ? dump(*key) : "absent";
  } catch (const shared::Panic& panic) { return std::string("panic: ") + panic.what(); }
}

struct Row {
  const char* source;
  const char* expected;
};

void check_rows(std::initializer_list<Row> rows) {
  for (const Row& row : rows) EXPECT_EQ(evaluate(row.source), row.expected) << "key: " << row.source;
}

TEST(KeyEvaluation, IntegerLiterals) {
  check_rows({
      {"5", "absent"},  // no suffix
      {"5u32", "u32 5"},
      {"5usize", "usize 5"},
      {"5isize", "isize 5"},
      {"1_000u16", "u16 1000"},
      {"0xffu8", "u8 255"},
      {"0x80i8", "i8 -128"},
      {"0xFFFFi16", "i16 -1"},
      {"255i8", "i8 -1"},
      {"0o17u64", "u64 15"},
      {"0b11i32", "i32 3"},
      {"18446744073709551615u64", "u64 18446744073709551615"},
      {"18446744073709551615usize", "usize 18446744073709551615"},
      {"0xffff_ffff_ffff_ffff_ffff_ffff_ffff_ffffu128", "u128 340282366920938463463374607431768211455"},
      {"0x8000_0000_0000_0000_0000_0000_0000_0000i128", "i128 -170141183460469231731687303715884105728"},
      {"5foo", "absent"},
      {"5f32", "absent"},
      {"1.0", "absent"},
      {"1f32", "absent"},
      {"1e3", "absent"},
  });
}

TEST(KeyEvaluation, DigitsThatDoNotFitStopTheInvocation) {
  check_rows({
      {"256u8", "panic: cannot read integer key `256u8` as u8: number too large to fit in target type"},
      {"256i8", "panic: cannot read integer key `256i8` as i8: number too large to fit in target type"},
      {"65536u16", "panic: cannot read integer key `65536u16` as u16: number too large to fit in target type"},
      {"0x1_0000_0000u32",
       "panic: cannot read integer key `0x1_0000_0000u32` as u32: number too large to fit in target type"},
      {"18446744073709551616usize",
       "panic: cannot read integer key `18446744073709551616usize` as usize: number too large to fit in target "
       "type"},
      {"340282366920938463463374607431768211456u128",
       "panic: cannot read integer key `340282366920938463463374607431768211456u128` as u128: number too large "
       "to fit in target type"},
      {"-256i16", "i16 -256"},
      {"-256i8", "panic: cannot read integer key `256i8` as i8: number too large to fit in target type"},
  });
}

TEST(KeyEvaluation, OtherLiterals) {
  check_rows({
      {R"("abc")", "str abc"},
      {R"("a\u{20AC}")", "str a\xE2\x82\xAC"},
      {R"(r#"abc"#)", "str abc"},
      {R"("abc"suffix)", "str abc"},  // a suffix is no part of the value
      {R"(b"abc")", "bytes 61 62 63"},
      {R"(br"a\n")", "bytes 61 5C 6E"},
      {"'a'", "char U+0061"},
      {R"('\u{1F600}')", "char U+1F600"},
      {"b'a'", "u8 97"},
      {"97u8", "u8 97"},
      {"true", "bool true"},
      {"false", "bool false"},
      {R"(c"abc")", "absent"},
      {"r#true", "absent"},  // an identifier, not the literal
  });
}

TEST(KeyEvaluation, Negation) {
  check_rows({
      {"128i8", "i8 -128"},
      {"-128i8", "i8 -128"},
      {"-0i8", "i8 0"},
      {"-5i64", "i64 -5"},
      {"-1i128", "i128 -1"},
      {"-170141183460469231731687303715884105728i128", "i128 -170141183460469231731687303715884105728"},
      {"-9223372036854775808isize", "isize -9223372036854775808"},
      {"-$(5i8)", "i8 -5"},
      {"-$($(5i8))", "i8 -5"},
      {"-$(128i8)", "i8 -128"},
      // The literal's full value is negated, then wrapped to the width, as
      // the compiler computes it with overflowing literals allowed.
      {"-129i8", "i8 127"},
      {"-255i8", "i8 1"},
      {"-0xffi8", "i8 1"},
      {"-$(129i8)", "i8 127"},
      {"-$($(0xffi8))", "i8 1"},
      {"-32769i16", "i16 32767"},
      {"-0xffffi16", "i16 1"},
      {"-0x8000_0001i32", "i32 2147483647"},
      {"-0xffff_ffffi32", "i32 1"},
      {"-0xffff_ffff_ffff_ffffi64", "i64 1"},
      {"-9223372036854775809i64", "i64 9223372036854775807"},
      {"-0xffff_ffff_ffff_ffffisize", "isize 1"},
      {"-170141183460469231731687303715884105729i128", "i128 170141183460469231731687303715884105727"},
      {"-0xffffffff_ffffffff_ffffffff_ffffffffi128", "i128 1"},
      {"-5u8", "absent"},
      {"-'a'", "absent"},
      {"-true", "absent"},
      {R"(-"a")", "absent"},
      {R"(-b"a")", "absent"},
      {"(5i8)", "absent"},
      {"-(5i8)", "absent"},
      {"!true", "absent"},
      {"!5i8", "absent"},
  });
}

// A negation of a negation gives the value the compiler computes for the
// emitted key, or nothing where that computation overflows.
TEST(KeyEvaluation, NegationOfNegation) {
  check_rows({
      {"- -5i8", "i8 5"},
      {"--5i8", "i8 5"},
      {"- - -5i8", "i8 -5"},
      {"- - - -5i8", "i8 5"},
      {"- -0i8", "i8 0"},
      {"- -127i8", "i8 127"},
      {"- -128i8", "absent"},
      {"- - -128i8", "absent"},
      {"-$(-5i8)", "i8 5"},
      {"$(-$(-5i8))", "i8 5"},
      {"-$(-128i8)", "absent"},
      {"-$(-$(128i8))", "absent"},
      {"- -170141183460469231731687303715884105727i128", "i128 170141183460469231731687303715884105727"},
      {"- -170141183460469231731687303715884105728i128", "absent"},
      {"- -9223372036854775808i64", "absent"},
      // The compiler folds the inner negation into the literal, wrapping:
      // -200i8 is 56 there, so - -200i8 is -56.
      {"- -200i8", "i8 -56"},
      {"- -129i8", "i8 -127"},
      {"-$(-0xffi8)", "i8 -1"},
      {"- - -129i8", "i8 127"},
      {"- -5u8", "absent"},
      {"- -(5i8)", "absent"},
      {"-(-5i8)", "absent"},
  });
}

TEST(KeyEvaluation, ByteArrays) {
  check_rows({
      {"[1, 2u8, 0x03]", "bytes 01 02 03"},
      {"[]", "bytes"},
      {"[255, 0]", "bytes FF 00"},
      {"[1, 2,]", "bytes 01 02"},
      {"[1u16]", "absent"},
      {"[-1]", "absent"},
      {"[b'a']", "absent"},
      {"[X]", "absent"},
      {"[(1)]", "absent"},
      {"[$(1)]", "absent"},
      {"[1.0]", "absent"},
      {"[1; 3]", "absent"},
      {"[1, 256]", "panic: cannot read byte-array key element `256` as u8: number too large to fit in target type"},
      {"[1u16, 256]", "absent"},  // stops at the first element
      {"[256, 1u16]", "panic: cannot read byte-array key element `256` as u8: number too large to fit in target type"},
      {"[97, 98u8]", "bytes 61 62"},
  });
}

TEST(KeyEvaluation, DereferencedByteStrings) {
  check_rows({
      {R"(*b"ab")", "bytes 61 62"},
      {R"(*$(b"ab"))", "bytes 61 62"},
      {R"(*$($(b"ab")))", "bytes 61 62"},
      {R"($(*b"ab"))", "bytes 61 62"},
      {R"(*"ab")", "absent"},
      {"*[1u8]", "absent"},
      {R"(*(b"ab"))", "absent"},
      {R"(**b"ab")", "absent"},
      {R"(&b"ab")", "absent"},
      {R"(*b'a')", "absent"},
  });
}

TEST(KeyEvaluation, OtherFormsAreAbsent) {
  check_rows({
      {"NAME", "absent"},
      {"a::B", "absent"},
      {R"(concat!("a", "b"))", "absent"},
      {"5u8 as u16", "absent"},
      {"1u8 + 2u8", "absent"},
      {"{ 5u8 }", "absent"},
      {"(1u8, 2u8)", "absent"},
      {"()", "absent"},
      {"f(1u8)", "absent"},
      {"0u8..1u8", "absent"},
      {R"("a".len())", "absent"},
      {"#[attr] 5u8", "absent"},
      {"S { a: 1u8 }", "absent"},
  });
}

// A literal token carrying its own minus sign, as another macro may build it.
TEST(KeyEvaluation, LiteralTokenWithMinusSign) {
  TokenStream stream{TokenTree::literal("-5i8", Span{1})};
  Parser parser(stream, Span{0});
  Result<Expr> expr = parser.parse_expr();
  ASSERT_TRUE(expr.ok());
  try {
    (void)ParsedKey::from_expr(*expr);
    FAIL() << "expected a panic";
  } catch (const shared::Panic& panic) {
    EXPECT_STREQ(panic.what(), "cannot read integer key `-5i8` as i8: invalid digit found in string");
  }
}

// The kind never enters the hash; each kind feeds its encoding.
TEST(KeyEvaluation, HashFeedsTheValueEncoding) {
  struct Recorder {
    std::vector<std::uint8_t> bytes;
    void write(const std::uint8_t* data, std::size_t len) { bytes.insert(bytes.end(), data, data + len); }
  };
  struct Case {
    const char* source;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {R"("ab")", {0x61, 0x62}},
      {R"(b"ab")", {0x61, 0x62}},
      {"'A'", {0x41, 0, 0, 0}},
      {"-1i16", {0xFF, 0xFF}},
      {"256u16", {0x00, 0x01}},
      {"-1isize", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"1usize", {1, 0, 0, 0, 0, 0, 0, 0}},
      {"1i128", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"true", {1}},
      {"false", {0}},
      {"b'a'", {0x61}},
  };
  for (const Case& c : cases) {
    host::LexedInput in = host::lex_input(c.source);
    Parser parser(in.stream, host::SpanTable::kCallSite);
    Result<Expr> expr = parser.parse_expr();
    ASSERT_TRUE(expr.ok()) << c.source;
    std::optional<ParsedKey> key = ParsedKey::from_expr(*expr);
    ASSERT_TRUE(key.has_value()) << c.source;
    Recorder recorder;
    zelk_hash(*key, recorder);
    EXPECT_EQ(recorder.bytes, c.bytes) << c.source;
  }
}

}  // namespace
}  // namespace zelk::macros

namespace zelk::macros {
namespace {

// Long chains are walked without recursion and keep the compiler's value.
TEST(KeyEvaluation, LongChainsOfNegationsAndGroups) {
  std::string negations;
  for (int i = 0; i < 200; ++i) negations += "- ";
  EXPECT_EQ(evaluate(negations + "5i8"), "i8 5");
  EXPECT_EQ(evaluate(negations + "- 5i8"), "i8 -5");
  EXPECT_EQ(evaluate(negations + "128i8"), "absent");
  std::string groups = "*";
  for (int i = 0; i < 200; ++i) groups += "$(";
  groups += "b\"ab\"";
  for (int i = 0; i < 200; ++i) groups += ")";
  EXPECT_EQ(evaluate(groups), "bytes 61 62");
}

}  // namespace
}  // namespace zelk::macros

namespace zelk::macros {
namespace {

// A text key's bytes sit in the key up to 16 and in a buffer of their own
// above: copies, moves and assignments between the two keep each key's
// value, and a moved-from key is empty.
TEST(ParsedKeyStorage, CopiesMovesAndAssignmentsKeepTheValue) {
  const std::string lengths[] = {
      "", "a", std::string(15, 'b'), std::string(16, 'c'), std::string(17, 'd'), std::string(300, 'e')};
  for (const std::string& a : lengths) {
    for (const std::string& b : lengths) {
      SCOPED_TRACE(std::to_string(a.size()) + " / " + std::to_string(b.size()));
      ParsedKey x = ParsedKey::string(a);
      ParsedKey y = ParsedKey::string(b);
      ParsedKey copy = x;
      EXPECT_EQ(copy.text(), a);
      EXPECT_EQ(copy, x);
      copy = y;
      EXPECT_EQ(copy.text(), b);
      EXPECT_EQ(x.text(), a);
      ParsedKey moved = std::move(copy);
      EXPECT_EQ(moved.text(), b);
      EXPECT_EQ(copy.text(), "");  // NOLINT(bugprone-use-after-move): moved-from keys are empty
      moved = std::move(x);
      EXPECT_EQ(moved.text(), a);
      moved = ParsedKey::scalar(KeyKind::U8, 7);
      EXPECT_EQ(moved.bits(), 7u);
      moved = ParsedKey::byte_string(std::vector<std::uint8_t>(b.begin(), b.end()));
      EXPECT_EQ(moved.bytes().size(), b.size());
      EXPECT_EQ(a == b, ParsedKey::string(a) == ParsedKey::string(b));
      // The same bytes under another kind are another key.
      EXPECT_FALSE(ParsedKey::string(b) == moved);
    }
  }
}

}  // namespace
}  // namespace zelk::macros
