/*
 * Pins down two text forms of a token stream: the one-line print of display_tokens and the
 * line-per-token listing of list_tokens. Most inputs are lexed from source text, while the
 * invisible groups are built by hand. The expected strings are compared exactly, so a change of
 * one space in either form fails here.
 */
#include "zelk/host/token_display.h"

#include <gtest/gtest.h>

#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"

namespace zelk::host {
namespace {

using macros::Delimiter;
using macros::Spacing;
using macros::Span;
using macros::TokenTree;

// Each expected text is what rustc 1.95 prints for proc_macro::TokenStream's
// to_string() of the same tokens (lexed as a proc macro receives them, then
// rebuilt through the proc_macro API as a macro's output is), with the
// printer's line breaks read as single spaces.
TEST(DisplayTokens, SpacedAsTheCompilerPrints) {
  struct Row {
    const char* source;
    const char* printed;
  };
  // Gaps between punctuation marks matter: `x..=y` prints as `x ..= y`, but `b .. =c` as `b .. =
  // c`, since the second dot is not joined to the `=`. Other gaps follow the tokens: `0..10` gains
  // spaces, `a.b` does not.
  const Row rows[] = {
      {"zelk::Map { key: 7u64, disps: &[(0u32, 1u32)], entries: &[('b', 2), ('a', 1)], }",
       "zelk :: Map { key : 7u64, disps : & [(0u32, 1u32)], entries : & [('b', 2), ('a', 1)], }"},
      {"0..10", "0 .. 10"},
      {"a.b", "a.b"},
      {"{}", "{}"},
      {"{ {} } [] { a { b } }", "{ {} } [] { a { b } }"},
      {"f(1, 2),", "f(1, 2),"},
      {"if () fn() Self() pub() _ () r#if() async () union() gen()",
       "if () fn() Self() pub() _ () r#if() async () union() gen()"},
      {"#[x] #[]", "#[x] #[]"},
      {"&[(0u32, 1u32),]; , . ,", "& [(0u32, 1u32),]; , . ,"},
      {"- 1 => ! ().() ..= x", "- 1 => ! ().() ..= x"},
      {"::core::compile_error! { \"m\" }", ":: core :: compile_error! { \"m\" }"},
      {"if !x r#if!a!true!a != b 'a() 'a, a # b;", "if ! x r#if! a! true ! a != b 'a () 'a, a # b;"},
      {"crate () self () dyn () try () macro_rules! await !", "crate () self () dyn () try () macro_rules! await !"},
      {".. x. .y ... z == q", ".. x. .y ... z == q"},
      {"<- a <<= b &&& c ->>", "<- a <<= b &&& c ->>"},
      {"a.0 .. b .. =c x..=y 'a: loop {} #![x] $x r#fn(1) fn(x) async {} x?.y! a::<b>() |x| x - 1 && !y",
       "a.0 .. b .. = c x ..= y 'a : loop {} #! [x] $x r#fn(1) fn(x) async {} x ?.y! a ::< b > () | x | x - 1 && ! y"},
      {"[1; 2] & mut x as *const u8 < x << 2 >>= 3 <- -> => ... == != <= >= += -= *= /= %= ^= &= |= <<= >>=",
       "[1; 2] & mut x as * const u8 < x << 2 >>= 3 <- -> => ... == != <= >= += -= *= /= %= ^= &= |= <<= >>="},
      {"zelk::Set { map: zelk::Map { key: 1u64, disps: &[], entries: &[(\"a\", ()), ('b', usize::MAX)], } }",
       "zelk :: Set { map : zelk :: Map { key : 1u64, disps : & [], entries : & [(\"a\", ()), ('b', usize :: MAX)], } "
       "}"},
  };
  for (const Row& row : rows) {
    LexedInput input = lex_input(row.source);
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the source text
    // names the row that failed.
    EXPECT_EQ(display_tokens(input.stream), row.printed) << row.source;
  }
}

// Invisible groups print their contents only; `( ... )` of a group is
// still a group to the spacing rules.
TEST(DisplayTokens, InvisibleGroups) {
  // One span serves every token, because display_tokens is given the stream alone and no span
  // table to look positions up in.
  Span s{0};
  macros::TokenStream stream = {
      TokenTree::group(
          Delimiter::None,
          {TokenTree::literal("1", s), TokenTree::punct('+', Spacing::Alone, s), TokenTree::literal("2", s)}, s),
      TokenTree::punct(',', Spacing::Alone, s),
      TokenTree::group(Delimiter::None, {}, s),
  };
  // The space after the comma stays although the empty group behind it prints nothing.
  EXPECT_EQ(display_tokens(stream), "1 + 2, ");
}

TEST(ListTokens, OneTokenALineWithRanges) {
  LexedInput input = lex_input("a::b!(\n  'c', r#x)");
  // End columns are exclusive: `'c'` fills columns 3 to 5 and is listed as 2:3-2:6. The first
  // colon is joint because another colon follows directly; the second, before `b`, is alone.
  EXPECT_EQ(list_tokens(input.stream, input.source, input.spans),
            "ident a 1:1-1:2\n"
            "punct : joint 1:2-1:3\n"
            "punct : alone 1:3-1:4\n"
            "ident b 1:4-1:5\n"
            "punct ! alone 1:5-1:6\n"
            "open ( 1:6-1:7 whole 1:6-2:12\n"
            "  literal 'c' 2:3-2:6\n"
            "  punct , alone 2:6-2:7\n"
            "  ident r#x 2:8-2:11\n"
            "close ) 2:11-2:12\n");
}

}  // namespace
}  // namespace zelk::host
