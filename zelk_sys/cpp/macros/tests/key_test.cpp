#include "zelk/macros/key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "integer_kinds.h"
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
    // The bounds check comes before in[i + 1] is read, so a `$` at the very end is copied as an
    // ordinary token.
    if (t.is_punct('$') && i + 1 < in.size() && in[i + 1].is_group(Delimiter::Parenthesis)) {
      const TokenTree& g = in[i + 1];
      out.push_back(TokenTree::group(Delimiter::None, with_invisible_groups(g.stream), g.span, g.open, g.close));
      // Together with the loop's own step this passes both the `$` and its parentheses; otherwise
      // the group would be emitted a second time, now with visible parentheses.
      ++i;
    } else if (t.is_group()) {
      // Other groups keep their delimiters, but their contents are rewritten too, so that `[$(1)]`
      // holds an invisible group inside the brackets.
      TokenTree copy = t;
      copy.stream = with_invisible_groups(t.stream);
      out.push_back(std::move(copy));
    } else {
      out.push_back(t);
    }
  }
  return out;
}

// "kind value", e.g. "i8 -128", "bytes 01 02", "str abc": char and bool as
// they read, any other kind by its Rust type and its bytes or the value of
// its bits (an integer's, signed where it is), so that a new kind needs no
// case.
std::string dump(const ParsedKey& key) {
  std::string out;
  const KeyKindInfo& info = key_kind_info(key.kind());
  switch (key.kind()) {
    case KeyKind::String:
      out = "str ";
      out += key.text();
      return out;
    case KeyKind::Char: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "char U+%04X", static_cast<unsigned>(key.bits()));
      return buf;
    }
    case KeyKind::Bool: return key.bits() != 0 ? "bool true" : "bool false";
    default: break;
  }
  if (key.variable()) {
    out = key.kind() == KeyKind::ByteString ? "bytes" : std::string(info.type);
    for (std::uint8_t b : key.variable_bytes()) {
      char buf[4];
      std::snprintf(buf, sizeof buf, " %02X", b);
      out += buf;
    }
    return out;
  }
  out = info.type;
  out += ' ';
  out += is_signed(key.kind()) ? testing::decimal(key.signed_value()) : testing::decimal(key.bits());
  return out;
}

// The key written as Rust source, evaluated: its dump, "absent", or
// "panic: <message>".
std::string evaluate(const std::string& source) {
  host::LexedInput in = host::lex_input(source);
  // An Expr holds a pointer to a token stream and indices into it, so the rewritten stream stays a
  // named local until the key has been evaluated and dumped.
  TokenStream stream = with_invisible_groups(in.stream);
  Parser parser(stream, host::SpanTable::kCallSite);
  Result<Expr> expr = parser.parse_expr();
  // No row expects a text starting with "parse error", so a mistyped source fails its row instead
  // of passing as "absent".
  if (!expr) return "parse error: " + expr.error().messages.at(0).text;
  // Without this, only the first expression of a longer source would be tested and the rest
  // silently ignored.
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
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row, with its
  // source.
  for (const Row& row : rows) EXPECT_EQ(evaluate(row.source), row.expected) << "key: " << row.source;
}

TEST(KeyEvaluation, IntegerLiterals) {
  // A signed type takes digits up to the unsigned maximum of its width, then wraps: 0x80i8 is 128
  // - 256 = -128, and 255i8 is 255 - 256 = -1.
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
  // The limit is 2^width - 1 for signed types too: 255i8 is read, 256i8 panics. The digits are
  // read before a minus is applied, so `-256i8` panics and its message names `256i8`, while
  // `-256i16` fits.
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
  // Raw strings keep their backslash: `br"a\n"` is the three bytes 61 5C 6E. A byte character has
  // no suffix, yet gives the same u8 key as `97u8`.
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
  // Worked examples of the wrap: -129 + 256 = 127 for i8, and -32769 + 65536 = 32767 for i16.
  // Invisible groups are looked through, but written parentheses are not: `-$(5i8)` is -5 and
  // `-(5i8)` is absent.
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
  // Only the innermost minus wraps; each one further out must fit the type. `- -129i8` goes from
  // -129 to 127, then to -127. `- -128i8` would need 128, so it is absent, and a third minus does
  // not bring it back.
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
  // An element must be an integer literal with no suffix or with u8. `b'a'` is refused here
  // although it is a u8 key when alone, and so is an element in an invisible group. Elements are
  // read in order, so `[1u16, 256]` is absent before 256 is reached, while `[256, 1u16]` panics.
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
  // One star on a byte string gives the same key as the string without it. Invisible groups may
  // stand around the string or the whole expression; written parentheses, a second star or any
  // other operand make the key absent.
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
  // Nothing is computed here, even where the value is plain: `1u8 + 2u8` is absent, not 3. An
  // attribute also makes a bare literal absent.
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
  // Built by hand because in lexed source the minus is a token of its own, as the negation tests
  // rely on. Here it is part of the literal's text, so it reaches the digit reader and is reported
  // as an invalid digit.
  TokenStream stream{TokenTree::literal("-5i8", Span{1})};
  Parser parser(stream, Span{0});
  Result<Expr> expr = parser.parse_expr();
  ASSERT_TRUE(expr.ok());
  try {
    (void)ParsedKey::from_expr(*expr);
    // Reached only when from_expr returns normally, with or without a key.
    FAIL() << "expected a panic";
  } catch (const shared::Panic& panic) {
    EXPECT_STREQ(panic.what(), "cannot read integer key `-5i8` as i8: invalid digit found in string");
  }
}

// The bytes that a key written as Rust source feeds to the hash, or
// nothing where it does not evaluate.
std::optional<std::vector<std::uint8_t>> hash_feed(const std::string& source) {
  struct Recorder {
    std::vector<std::uint8_t> bytes;
    void write(const std::uint8_t* data, std::size_t len) { bytes.insert(bytes.end(), data, data + len); }
  };
  host::LexedInput in = host::lex_input(source);
  Parser parser(in.stream, host::SpanTable::kCallSite);
  Result<Expr> expr = parser.parse_expr();
  if (!expr) return std::nullopt;
  std::optional<ParsedKey> key = ParsedKey::from_expr(*expr);
  if (!key) return std::nullopt;
  Recorder recorder;
  zelk_hash(*key, recorder);
  return recorder.bytes;
}

// The kind never enters the hash; each kind feeds its encoding.
TEST(KeyEvaluation, HashFeedsTheValueEncoding) {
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
  for (const Case& c : cases) EXPECT_EQ(hash_feed(c.source), c.bytes) << c.source;
}

// Every integer kind, from its row in ZELK_KEY_KINDS: the edges of its
// range, a signed kind's digits past its maximum wrapping as the compiler
// wraps them, the first digits its width refuses, a negation, a byte
// array's element, and the bytes it feeds to the hash.
TEST(KeyEvaluation, EveryIntegerKindFromItsRow) {
  const std::vector<KeyKindInfo> kinds = testing::integer_kinds();
  ASSERT_FALSE(kinds.empty());
  for (const KeyKindInfo& k : kinds) {
    const std::string type(k.type);
    const std::string suffix(k.suffix);
    const testing::IntegerEdges edges = testing::integer_edges(k);
    const std::string value = type + " ";
    const std::string all_ones = value + (k.is_signed ? "-1" : edges.all_ones);
    const std::string too_large = "panic: cannot read integer key `" + edges.past_all_ones + suffix + "` as " + type +
                                  ": number too large to fit in target type";
    std::vector<std::pair<std::string, std::string>> rows = {
        {edges.min.text + suffix, value + edges.min.text},
        {edges.max.text + suffix, value + edges.max.text},
        {"0" + suffix, value + "0"},
        {edges.all_ones + suffix, all_ones},
        {"0x" + std::string(k.bits / 4, 'f') + suffix, all_ones},
        {"0b1" + std::string(k.bits - 1, '0') + suffix,
         value + (k.is_signed ? edges.min.text : testing::decimal(static_cast<shared::u128>(1) << (k.bits - 1)))},
        {edges.past_all_ones + suffix, too_large},
        {"-" + edges.past_all_ones + suffix, too_large},
        {"-1" + suffix, k.is_signed ? value + "-1" : "absent"},
        {"- -1" + suffix, k.is_signed ? value + "1" : "absent"},
        {"[1" + suffix + "]", k.kind == KeyKind::U8 ? "bytes 01" : "absent"},
    };
    if (k.is_signed) {
      const std::string magnitude = edges.min.text.substr(1);
      rows.push_back({magnitude + suffix, value + edges.min.text});
      rows.push_back({"-" + testing::plus_one(magnitude) + suffix, value + edges.max.text});
    }
    for (const auto& [source, expected] : rows) EXPECT_EQ(evaluate(source), expected) << "key: " << source;

    // A literal token that carries its own minus sign, as another macro
    // may build one, is digits the unsigned parse refuses.
    TokenStream signed_token{TokenTree::literal("-1" + suffix, Span{1})};
    Parser parser(signed_token, Span{0});
    Result<Expr> expr = parser.parse_expr();
    ASSERT_TRUE(expr.ok());
    try {
      (void)ParsedKey::from_expr(*expr);
      ADD_FAILURE() << "expected a panic for the token -1" << suffix;
    } catch (const shared::Panic& panic) {
      EXPECT_EQ(std::string(panic.what()),
                "cannot read integer key `-1" + suffix + "` as " + type + ": invalid digit found in string");
    }

    // The value's bytes at the kind's width, little-endian.
    std::vector<std::uint8_t> one(k.bits / 8, 0);
    one[0] = 1;
    EXPECT_EQ(hash_feed("1" + suffix), one) << type;
    EXPECT_EQ(hash_feed(edges.all_ones + suffix), std::vector<std::uint8_t>(k.bits / 8, 0xFF)) << type;
  }
}

}  // namespace
}  // namespace zelk::macros

namespace zelk::macros {
namespace {

// Long chains are walked without recursion and keep the compiler's value.
TEST(KeyEvaluation, LongChainsOfNegationsAndGroups) {
  std::string negations;
  // An even count cancels out, so 5i8 stays 5; the extra minus in the second check makes it -5.
  for (int i = 0; i < 200; ++i) negations += "- ";
  EXPECT_EQ(evaluate(negations + "5i8"), "i8 5");
  EXPECT_EQ(evaluate(negations + "- 5i8"), "i8 -5");
  // The innermost minus gives -128 and the next would need 128, so the whole chain is absent.
  EXPECT_EQ(evaluate(negations + "128i8"), "absent");
  std::string groups = "*";
  // Nests 200 invisible groups between the star and the byte string. from_expr must walk through
  // them all; with_invisible_groups itself recurses once per level.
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
