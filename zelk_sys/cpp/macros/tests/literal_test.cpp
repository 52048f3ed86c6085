/*
 * Feeds source spellings of Rust literals to `decode_literal` and compares a one-line rendering of
 * the result with the expected text. The table tests share one path: `check_rows` decodes each
 * row's text, `dump` renders the form, value and suffix, and a mismatch reports the literal
 * without stopping the remaining rows. Two tests look at the decoded fields directly: one checks
 * how an integer reads at a given bit width through `unsigned_error`, the other mutates valid
 * literals and checks only rules that hold whatever the text became.
 */
#include "zelk/macros/literal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "integer_kinds.h"

namespace zelk::macros {
namespace {

// Puts a space before each byte, not between them, so the caller appends the result straight to
// its label: `bytes` + ` 61 62`, and an empty string leaves the bare word `bytes`. Four chars hold
// the space, two hex digits and the terminating NUL.
std::string hex_bytes(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    char buf[4];
    std::snprintf(buf, sizeof buf, " %02X", b);
    out += buf;
  }
  return out;
}

// An integer literal's value in decimal, its sign in front.
std::string integer_text(const DecodedLiteral& lit) {
  // Tested before the digits are read because `integer` does not hold the value when `too_large`
  // is set; printing it would show a wrong number. The sign is still known and is kept.
  if (lit.too_large) return lit.negative ? "-(over 128 bits)" : "(over 128 bits)";
  const std::string digits = testing::decimal(lit.integer);
  return lit.negative ? testing::negative(digits) : digits;
}

// Keeps printable ASCII and turns every other byte into `\xNN`. The backslash is escaped too, as
// `\x5C`, so a `\x` in an expected string can only come from here and the rendering stays
// unambiguous. Works per byte, not per character: U+20AC shows as `\xE2\x82\xAC`.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    // Where `char` is signed, byte 0xE2 is negative and would be widened to `FFFFFFE2` by `%02X`;
    // the cast keeps it to two digits.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

// One line per decoded literal, so a table row reads as "text -> result".
std::string dump(const DecodedLiteral& lit) {
  std::string out;
  switch (lit.form) {
    case LiteralForm::String: out = "str " + escaped(lit.text); break;
    case LiteralForm::ByteString: out = "bytes" + hex_bytes(lit.bytes); break;
    case LiteralForm::CString: out = "cstr" + hex_bytes(lit.bytes); break;
    case LiteralForm::Byte: out = "byte " + std::to_string(lit.byte); break;
    case LiteralForm::Char: {
      // The longest result, `char U+10FFFF`, takes 13 characters and a NUL.
      char buf[16];
      std::snprintf(buf, sizeof buf, "char U+%04X", static_cast<unsigned>(lit.scalar));
      out = buf;
      break;
    }
    case LiteralForm::Integer: out = "int " + integer_text(lit); break;
    // Only the classification is shown, so float rows check the form and the suffix, never a
    // value.
    case LiteralForm::Float: out = "float"; break;
    case LiteralForm::Bool: out = std::string(lit.truth ? "bool true" : "bool false"); break;
    // Returns at once, bypassing the suffix below; the mutation test checks separately that an
    // unclassified literal has none.
    case LiteralForm::Unclassified: return "unclassified";
  }
  if (!lit.suffix.empty()) {
    out += " suffix=";
    out += lit.suffix;
  }
  return out;
}

// Expected strings are mostly C++ raw strings, so `\x0A` in them is the four characters `escaped`
// writes, not a newline byte. Inputs that need a real newline, carriage return or non-ASCII byte
// use ordinary C++ strings instead.
struct Row {
  const char* text;
  const char* expected;
};

void check_rows(std::initializer_list<Row> rows) {
  for (const Row& row : rows) { EXPECT_EQ(dump(decode_literal(row.text)), row.expected) << "literal: " << row.text; }
}

TEST(Literal, Strings) {
  check_rows({
      {R"("")", "str "},
      {R"("word")", "str word"},
      {R"("a\nb\rc\td")", R"(str a\x0Ab\x0Dc\x09d)"},
      {R"("\\ \0 \' \"")", R"(str \x5C \x00 ' ")"},
      {R"("\x41\x7f")", R"(str A\x7F)"},
      {R"("\x80")", "unclassified"},  // above 0x7F in text
      {R"("\x4")", "unclassified"},
      {R"("\xg0")", "unclassified"},
      {R"("\u{41}\u{20AC}")", R"(str A\xE2\x82\xAC)"},
      {R"("\u{1_F6_00}")", R"(str \xF0\x9F\x98\x80)"},
      {R"("\u{10FFFF}")", R"(str \xF4\x8F\xBF\xBF)"},
      {R"("\u{0000041}")", "unclassified"},  // seven digits
      {R"("\u{00_0041}")", "str A"},         // six digits, separators not counted
      {R"("\u{110000}")", "unclassified"},
      {R"("\u{D800}")", "unclassified"},  // surrogate
      {R"("\u{}")", "unclassified"},
      {R"("\u{_41}")", "unclassified"},
      {R"("\u41")", "unclassified"},
      {R"("\u{41")", "unclassified"},
      {R"("\q")", "unclassified"},
      {"\"\xE2\x82\xAC\"", R"(str \xE2\x82\xAC)"},
      {"\"\xFF\"", "unclassified"},     // not UTF-8
      {"\"a\\\n    b\"", "str ab"},     // line continuation
      {"\"a\\\n \t\n  b\"", "str ab"},  // it skips several lines too
      {"\"a\\\r\n  b\"", "str ab"},     // CRLF is read as LF
      {"\"a\r\nb\"", R"(str a\x0Ab)"},
      {"\"a\rb\"", "unclassified"},  // bare carriage return
      {"\"a\nb\"", R"(str a\x0Ab)"},
      {R"("abc"suffix)", "str abc suffix=suffix"},
      {R"("abc" x)", "unclassified"},
      {R"("abc)", "unclassified"},
      {R"("abc\")", "unclassified"},
      {R"("a"b")", "unclassified"},
  });
}

// Escapes are not processed here: `r"a\nb"` keeps the backslash (`\x5C`) and the `n`. The string
// ends only at a quote followed by as many `#` as opened it, so `"#` inside `r##` is content. The
// last two rows pin the limit of 255 `#`; their `c_str()` pointers stay valid because the
// temporary strings live until the `check_rows` call ends.
TEST(Literal, RawStrings) {
  check_rows({
      {R"(r"a\nb")", R"(str a\x5Cnb)"},
      {R"(r#"say "hi""#)", R"(str say "hi")"},
      {R"(r##"a"#b"##)", R"(str a"#b)"},
      {R"(r"")", "str "},
      {R"(r#"x"#i32)", "str x suffix=i32"},
      {"r\"a\r\nb\"", R"(str a\x0Ab)"},
      {"r\"a\rb\"", "unclassified"},
      {R"(r#"abc"##)", "unclassified"},  // one `#` too many
      {R"(r#"abc")", "unclassified"},
      {R"(r#abc)", "unclassified"},
      {("r" + std::string(255, '#') + "\"x\"" + std::string(255, '#')).c_str(), "str x"},
      {("r" + std::string(256, '#') + "\"x\"" + std::string(256, '#')).c_str(), "unclassified"},
  });
}

TEST(Literal, ByteAndCStrings) {
  check_rows({
      {R"(b"ab")", "bytes 61 62"},
      {R"(b"")", "bytes"},
      {R"(b"\x00\xff\n")", "bytes 00 FF 0A"},
      {R"(b"\u{41}")", "unclassified"},   // no Unicode escapes in bytes
      {"b\"\xC3\xA9\"", "unclassified"},  // no non-ASCII characters in bytes
      {"b\"a\\\n  b\"", "bytes 61 62"},
      {R"(br"a\n")", "bytes 61 5C 6E"},
      {R"(br#"a"b"#)", "bytes 61 22 62"},
      {"br\"\xC3\xA9\"", "unclassified"},
      {R"(c"ab")", "cstr 61 62"},
      {R"(c"\xff\u{e9}")", "cstr FF C3 A9"},
      {"c\"\xC3\xA9\"", "cstr C3 A9"},
      {R"(c"a\0")", "unclassified"},  // interior NUL
      {R"(c"\x00")", "unclassified"},
      {R"(c"\u{0}")", "unclassified"},
      {R"(cr"a\0")", "cstr 61 5C 30"},
      {R"(cr#"x"#)", "cstr 78"},
  });
}

// Characters are shown by code point rather than by encoded bytes, so the three bytes E2 82 AC
// give U+20AC. The `\x` limit differs by form: `'\x80'` is refused, while `b'\xff'` gives 255.
TEST(Literal, CharsAndBytes) {
  check_rows({
      {"'a'", "char U+0061"},
      {R"('\n')", "char U+000A"},
      {R"('\'')", "char U+0027"},
      {R"('"')", "char U+0022"},
      {R"('\u{1F600}')", "char U+1F600"},
      {R"('\x7f')", "char U+007F"},
      {R"('\x80')", "unclassified"},
      {"'\xE2\x82\xAC'", "char U+20AC"},
      {"'ab'", "unclassified"},
      {"''", "unclassified"},
      {"'''", "unclassified"},
      {"'\n'", "unclassified"},  // must be escaped
      {"'\t'", "unclassified"},
      {"'\\\n'", "unclassified"},  // no line continuation in a character
      {"'a'x", "char U+0061 suffix=x"},
      {"'a", "unclassified"},
      {"b'a'", "byte 97"},
      {R"(b'\xff')", "byte 255"},
      {R"(b'\0')", "byte 0"},
      {R"(b'\\')", "byte 92"},
      {R"(b'\u{41}')", "unclassified"},
      {"b'\xC3\xA9'", "unclassified"},
      {"b'ab'", "unclassified"},
      {"b'a'u8", "byte 97 suffix=u8"},
  });
}

// The suffix is split off but not checked against the value: `0xFF_FFi16` decodes to 65535, and
// range is left to `unsigned_error`. Digits are taken greedily, so `0x1f32` is 1*4096 + 15*256 +
// 3*16 + 2 = 7986 with no suffix. The large rows sit on both sides of 2^128: octal 3 followed by
// 42 sevens fills 2 + 126 bits exactly, and 4 followed by 42 zeros is one more.
TEST(Literal, Integers) {
  check_rows({
      {"0", "int 0"},
      {"5", "int 5"},
      {"5u32", "int 5 suffix=u32"},
      {"1_000u16", "int 1000 suffix=u16"},
      {"1_u8", "int 1 suffix=u8"},
      {"007", "int 7"},
      {"0xffu8", "int 255 suffix=u8"},
      {"0xFF_FFi16", "int 65535 suffix=i16"},
      {"0x1f32", "int 7986"},  // hex digits swallow `f32`
      {"0o777", "int 511"},
      {"0b1010_1010u8", "int 170 suffix=u8"},
      {"0o8", "unclassified"},
      {"0b102", "unclassified"},
      {"0x", "unclassified"},
      {"0x_", "unclassified"},
      {"0b_u8", "unclassified"},
      {"0X10", "int 0 suffix=X10"},  // an upper-case X is no radix prefix
      {"0xffffffffffffffffffffffffffffffffu128", "int 340282366920938463463374607431768211455 suffix=u128"},
      {"0x1_0000_0000_0000_0000_0000_0000_0000_0000", "int (over 128 bits)"},
      {"340282366920938463463374607431768211455", "int 340282366920938463463374607431768211455"},
      {"340282366920938463463374607431768211456", "int (over 128 bits)"},
      {"123456789012345678901234567890123456789012345678901234567890", "int (over 128 bits)"},
      {"-123456789012345678901234567890123456789012345678901234567890", "int -(over 128 bits)"},
      {"0b1_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000",
       "int 18446744073709551616"},
      {"0b1_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_"
       "0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000",
       "int (over 128 bits)"},
      {"0o3_777_777_777_777_777_777_777_777_777_777_777_777_777_777", "int 340282366920938463463374607431768211455"},
      {"0o4_000_000_000_000_000_000_000_000_000_000_000_000_000_000", "int (over 128 bits)"},
      {"-5i8", "int -5 suffix=i8"},
      {"-0x10i8", "int -16 suffix=i8"},
      {"--5", "unclassified"},
      {"-", "unclassified"},
      {"- 5", "unclassified"},
      {"5foo", "int 5 suffix=foo"},
      {"5 ", "unclassified"},
      {"5.max", "unclassified"},
      {"5..6", "unclassified"},
  });
}

// A float suffix alone makes a decimal literal a float, as in `1f32`, but not a binary one. An
// exponent needs at least one digit, which `1e_` lacks.
TEST(Literal, FloatsAndBools) {
  check_rows({
      {"1.0", "float"},
      {"1.", "float"},
      {"1e5", "float"},
      {"1E-5", "float"},
      {"1.5e+3f64", "float suffix=f64"},
      {"1f32", "float suffix=f32"},
      {"1_f64", "float suffix=f64"},
      {"-1.5", "float"},
      {"1e", "unclassified"},
      {"1e+", "unclassified"},
      {"1e_", "unclassified"},
      {"1.e5", "unclassified"},
      {"0b1f32", "unclassified"},  // binary floats do not exist
      {"0b1e5", "unclassified"},
      {"0o1.0", "unclassified"},
      {"true", "bool true"},
      {"false", "bool false"},
      {"True", "unclassified"},
      {"", "unclassified"},
      {"x", "unclassified"},
  });
}

// The texts carry no suffix, so the width in bits comes from the row. A minus sign is refused even
// for `-0`, whose value would fit, and it takes precedence over overflow.
TEST(Literal, UnsignedReadingMatchesRustFromStr) {
  struct Case {
    const char* text;
    unsigned width;
    IntParseError error;
  };
  const Case cases[] = {
      {"0", 8, IntParseError::None},
      {"255", 8, IntParseError::None},
      {"256", 8, IntParseError::PosOverflow},
      {"0xff", 8, IntParseError::None},
      {"0x1_00", 8, IntParseError::PosOverflow},
      {"65535", 16, IntParseError::None},
      {"65536", 16, IntParseError::PosOverflow},
      {"4294967295", 32, IntParseError::None},
      {"18446744073709551615", 64, IntParseError::None},
      {"18446744073709551616", 64, IntParseError::PosOverflow},
      {"340282366920938463463374607431768211455", 128, IntParseError::None},
      {"340282366920938463463374607431768211456", 128, IntParseError::PosOverflow},
      {"-5", 8, IntParseError::InvalidDigit},
      {"-0", 64, IntParseError::InvalidDigit},
      // Rust meets the '-' before the digits that do not fit.
      {"-340282366920938463463374607431768211456", 128, IntParseError::InvalidDigit},
  };
  for (const Case& c : cases) {
    const DecodedLiteral lit = decode_literal(c.text);
    // Ends the test on a mismatch, since the integer fields that `unsigned_error` reads mean
    // nothing for another form.
    ASSERT_EQ(lit.form, LiteralForm::Integer) << c.text;
    EXPECT_EQ(unsigned_error(lit, c.width), c.error) << c.text << " as u" << c.width;
  }
  // The panic messages expected in the key tests end with these same texts, so a change of wording
  // breaks both.
  EXPECT_EQ(describe(IntParseError::PosOverflow), "number too large to fit in target type");
  EXPECT_EQ(describe(IntParseError::InvalidDigit), "invalid digit found in string");
}

}  // namespace
}  // namespace zelk::macros

namespace zelk::macros {
namespace {

// Odd text never throws, and what comes back classified is consistent:
// mutations of valid literals, byte by byte, with a fixed generator.
TEST(Literal, OddTextIsNeverAnError) {
  // The seeds span text, raw bytes, C string, character, byte, float, and integers with a prefix
  // or a sign, so a few edits land near the boundaries between forms.
  const std::string seeds[] = {R"("a\u{41}\x41\n")", R"(br##"x"##)", R"(c"\xff")",
                               R"('\u{1F600}')",     "b'\\x7f'",     "0x1_fu8",
                               "1.5e-3f32",          "-0b101i8",     "\"a\\\n  b\""};
  // Holds quotes, prefixes, escape and radix letters, and bytes that can form or break UTF-8: C3
  // A9 is one character, a lone 80 is invalid.
  const char alphabet[] = "\\\"'#ruxb{}_0189aefi.-+\n\r \x80\xC3\xA9";
  // A fixed start makes each run produce the same texts, so a failure can be repeated. It must not
  // be zero: the shifts and xors below would then return zero forever.
  std::uint64_t state = 0x9e3779b97f4a7c15ULL;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text = seeds[next() % std::size(seeds)];
    for (int edits = 1 + static_cast<int>(next() % 3); edits > 0; --edits) {
      // Ranges over 0 to `size()` inclusive so that an insertion can also append. Overwriting and
      // erasing have no character at `size()`, hence their guards; such an edit leaves the text
      // unchanged.
      const auto at = static_cast<std::size_t>(next() % (text.size() + 1));
      // Subtracting one leaves out the array's terminating NUL.
      const char c = alphabet[next() % (sizeof alphabet - 1)];
      switch (next() % 3) {
        case 0: text.insert(at, 1, c); break;
        case 1:
          if (at < text.size()) text[at] = c;
          break;
        default:
          if (at < text.size()) text.erase(at, 1);
          break;
      }
    }
    DecodedLiteral lit;
    // A throw ends the test here, because `lit` would hold no result for the checks below.
    ASSERT_NO_THROW(lit = decode_literal(text)) << text;
    if (lit.form == LiteralForm::Integer) {
      // Reading `text[0]` is valid: the shortest seeds have seven characters and at most three are
      // erased. The sign must agree in both directions, so a minus elsewhere in the text must not
      // set it.
      EXPECT_EQ(lit.negative, text[0] == '-') << text;
      // States that `too_large` implies a zero `integer`: an overflowing literal must not leave a
      // partial value behind.
      EXPECT_TRUE(!lit.too_large || lit.integer == 0) << text;
    }
    if (lit.form == LiteralForm::Unclassified) { EXPECT_TRUE(lit.suffix.empty()) << text; }
  }
}

}  // namespace
}  // namespace zelk::macros
