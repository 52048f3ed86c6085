/*
 * Checks the lexer by running short Rust sources through it and comparing tokens, spans, origins
 * and errors with values written out here. Valid input mostly goes through lex_input, which throws
 * on a lexing error, and its stream is flattened to text by dump so that a whole tree compares as
 * one string. Tests that need the error itself, or a part of a file, build a SourceFile and a
 * SpanTable and call lex, then look at ok() before reading the stream or the error. What the text
 * form leaves out, such as spans, origins, nesting depth and reserved room, is covered by separate
 * tests that walk the trees.
 */
#include "zelk/host/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "zelk/host/diagnostic.h"
#include "zelk/test_support/positions.h"
#include "zelk/test_support/token_text.h"

namespace zelk::host {
namespace {

using macros::Spacing;
using macros::TokenStream;
using macros::TokenTree;

// Each tree by its kind, as the rows below were printed under rustc.
std::string dump(const TokenStream& stream) {
  // The layout decides the exact spelling the expected strings below must match, down to the
  // spaces inside Group(( .. )), so a change to Layout::Kinds means rewriting the tables.
  return test_support::token_text(stream, {.layout = test_support::Layout::Kinds});
}

// Both fields are plain C strings, so a source with a NUL byte would be cut short here; such a
// case belongs in ErrorRow, whose source carries its length.
struct Row {
  const char* source;
  const char* tokens;
};

// Each row's expected dump is what rustc 1.95 (edition 2021) handed a
// proc macro that printed its input in this format.
const Row kRustcRows[] = {
    {R"~(a => b)~", R"~(Ident(a) Punct('=' joint) Punct('>' alone) Ident(b))~"},
    {R"~(x.0.1)~", R"~(Ident(x) Punct('.' alone) Lit(0.1))~"},
    {R"~(x.0)~", R"~(Ident(x) Punct('.' alone) Lit(0))~"},
    {R"~(1.max(2))~", R"~(Lit(1) Punct('.' alone) Ident(max) Group(( Lit(2) )))~"},
    {R"~(1..2)~", R"~(Lit(1) Punct('.' joint) Punct('.' alone) Lit(2))~"},
    {R"~(1.)~", R"~(Lit(1.))~"},
    {R"~(1.0)~", R"~(Lit(1.0))~"},
    {R"~(1.e3)~", R"~(Lit(1) Punct('.' alone) Ident(e3))~"},
    {R"~(1e3)~", R"~(Lit(1e3))~"},
    {R"~(1E+3f64)~", R"~(Lit(1E+3f64))~"},
    {R"~(2.5e-3_f32)~", R"~(Lit(2.5e-3_f32))~"},
    {R"~(0x1e3)~", R"~(Lit(0x1e3))~"},
    {R"~(0xFF_u8)~", R"~(Lit(0xFF_u8))~"},
    {R"~(0o17i64)~", R"~(Lit(0o17i64))~"},
    {R"~(0b1010_1010)~", R"~(Lit(0b1010_1010))~"},
    {R"~(1_000u32)~", R"~(Lit(1_000u32))~"},
    {R"~(0u8)~", R"~(Lit(0u8))~"},
    {R"~(1f32)~", R"~(Lit(1f32))~"},
    {R"~(1.0.1)~", R"~(Lit(1.0) Punct('.' alone) Lit(1))~"},
    {R"~("abc" 'c' b'x' b"bytes" br"raw" br#"raw"# r"raw" r#"ra"w"# r##"a"#b"##)~",
     R"~(Lit("abc") Lit('c') Lit(b'x') Lit(b"bytes") Lit(br"raw") Lit(br#"raw"#) Lit(r"raw") Lit(r#"ra"w"#) Lit(r##"a"#b"##))~"},
    {R"~(c"cstr" cr"raw" cr#"x"#)~", R"~(Lit(c"cstr") Lit(cr"raw") Lit(cr#"x"#))~"},
    {R"~(/// outer doc)~", R"~(Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit(" outer doc") ]))~"},
    {R"~(/// it's "quoted" \ back	tab)~",
     R"~(Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit(" it\'s \"quoted\" \\ back\ttab") ]))~"},
    {R"~(//! inner doc)~",
     R"~(Punct('#' alone) Punct('!' alone) Group([ Ident(doc) Punct('=' alone) Lit(" inner doc") ]))~"},
    {R"~(/** block doc */)~", R"~(Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit(" block doc ") ]))~"},
    {R"~(/*! inner block */)~",
     R"~(Punct('#' alone) Punct('!' alone) Group([ Ident(doc) Punct('=' alone) Lit(" inner block ") ]))~"},
    {R"~(/*** not doc */ /**/ //// not doc)~", R"~()~"},
    {R"~(/* outer /* nested */ still */ x)~", R"~(Ident(x))~"},
    {R"~(&'a x 'static '_ 'r#a)~",
     R"~(Punct('&' alone) Punct(''' joint) Ident(a) Ident(x) Punct(''' joint) Ident(static) Punct(''' joint) Ident(_) Punct(''' joint) Ident(r#a))~"},
    {R"~('label: loop {})~", R"~(Punct(''' joint) Ident(label) Punct(':' alone) Ident(loop) Group({ }))~"},
    {R"~(r#x r#match r#true)~", R"~(Ident(r#x) Ident(r#match) Ident(r#true))~"},
    {R"~(a+=b-=c)~",
     R"~(Ident(a) Punct('+' joint) Punct('=' alone) Ident(b) Punct('-' joint) Punct('=' alone) Ident(c))~"},
    {R"~(a::<B>::c)~",
     R"~(Ident(a) Punct(':' joint) Punct(':' joint) Punct('<' alone) Ident(B) Punct('>' joint) Punct(':' joint) Punct(':' alone) Ident(c))~"},
    {R"~(&&x || !y)~",
     R"~(Punct('&' joint) Punct('&' alone) Ident(x) Punct('|' joint) Punct('|' alone) Punct('!' alone) Ident(y))~"},
    {R"~(#[attr] #![inner])~",
     R"~(Punct('#' alone) Group([ Ident(attr) ]) Punct('#' joint) Punct('!' alone) Group([ Ident(inner) ]))~"},
    {R"~($x @ ~ ?)~", R"~(Punct('$' alone) Ident(x) Punct('@' alone) Punct('~' alone) Punct('?' alone))~"},
    {R"~((a+) [b-] {c*})~",
     R"~(Group(( Ident(a) Punct('+' alone) )) Group([ Ident(b) Punct('-' alone) ]) Group({ Ident(c) Punct('*' alone) }))~"},
    {R"~(+/**/+ +//c)~", R"~(Punct('+' alone) Punct('+' alone) Punct('+' alone))~"},
    {R"~(-x)~", R"~(Punct('-' alone) Ident(x))~"},
    {R"~(- -5i8)~", R"~(Punct('-' alone) Punct('-' alone) Lit(5i8))~"},
    {R"~("a""b")~", R"~(Lit("a") Lit("b"))~"},
    {R"~("abc"suf 'c'suf 1.0suf)~", R"~(Lit("abc"suf) Lit('c'suf) Lit(1.0suf))~"},
    {R"~(_ _x __)~", R"~(Ident(_) Ident(_x) Ident(__))~"},
    {R"~(é ü)~", R"~(Ident(é) Ident(ü))~"},
    {R"~(aé_b1 xü2u8 0x1fé)~", R"~(Ident(aé_b1) Ident(xü2u8) Lit(0x1fé))~"},
    {R"~(a<-b)~", R"~(Ident(a) Punct('<' joint) Punct('-' alone) Ident(b))~"},
    {R"~(x=>'a)~", R"~(Ident(x) Punct('=' joint) Punct('>' alone) Punct(''' joint) Ident(a))~"},
    {R"~(.. ..= ...)~",
     R"~(Punct('.' joint) Punct('.' alone) Punct('.' joint) Punct('.' joint) Punct('=' alone) Punct('.' joint) Punct('.' joint) Punct('.' alone))~"},
    {R"~(1..=2)~", R"~(Lit(1) Punct('.' joint) Punct('.' joint) Punct('=' alone) Lit(2))~"},
    {R"~(.5)~", R"~(Punct('.' alone) Lit(5))~"},
    {R"~(x.1e3)~", R"~(Ident(x) Punct('.' alone) Lit(1e3))~"},
    {R"~(a.b.c)~", R"~(Ident(a) Punct('.' alone) Ident(b) Punct('.' alone) Ident(c))~"},
    {R"~(0.)~", R"~(Lit(0.))~"},
    {R"~(0.0)~", R"~(Lit(0.0))~"},
    {R"~(1.0e10)~", R"~(Lit(1.0e10))~"},
    {R"~(1__2)~", R"~(Lit(1__2))~"},
    {R"~(0_1)~", R"~(Lit(0_1))~"},
    {R"~(1e_3)~", R"~(Lit(1e_3))~"},
    {R"~('\'' '\\' '\n' '\u{41}')~", R"~(Lit('\'') Lit('\\') Lit('\n') Lit('\u{41}'))~"},
    {R"~(b'\'' b"\"" )~", R"~(Lit(b'\'') Lit(b"\""))~"},
    {R"~({/* comment */})~", R"~(Group({ }))~"},
    {R"~(a/**/b)~", R"~(Ident(a) Ident(b))~"},
    {R"~($ $ $$)~", R"~(Punct('$' alone) Punct('$' alone) Punct('$' joint) Punct('$' alone))~"},
    {R"~(#)~", R"~(Punct('#' alone))~"},
    {R"~(;;)~", R"~(Punct(';' joint) Punct(';' alone))~"},
    {R"~(/// é ü e\u{301})~", R"~(Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit(" é ü e\\u{301}") ]))~"},
    {R"~(/// zero​width)~", R"~(Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit(" zero\u{200b}width") ]))~"},
    {R"~(/// a/*b*/c)~", R"~(Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit(" a/*b*/c") ]))~"},
    {R"~(//!)~", R"~(Punct('#' alone) Punct('!' alone) Group([ Ident(doc) Punct('=' alone) Lit("") ]))~"},
    {R"~(///)~", R"~(Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit("") ]))~"},
    {R"~('é' '→' "→" 'a'.max())~", R"~(Lit('é') Lit('→') Lit("→") Lit('a') Punct('.' alone) Ident(max) Group(( )))~"},
    {R"~(r###"x"##"###)~", R"~(Lit(r###"x"##"###))~"},
    {R"~(1u8.max(2))~", R"~(Lit(1u8) Punct('.' alone) Ident(max) Group(( Lit(2) )))~"},
    {R"~(0x1.max())~", R"~(Lit(0x1) Punct('.' alone) Ident(max) Group(( )))~"},
    {R"~(1.0f32.max(2.))~", R"~(Lit(1.0f32) Punct('.' alone) Ident(max) Group(( Lit(2.) )))~"},
    {R"~(a..b ..=c)~",
     R"~(Ident(a) Punct('.' joint) Punct('.' alone) Ident(b) Punct('.' joint) Punct('.' joint) Punct('=' alone) Ident(c))~"},
    {R"~(a<<=b>>=c!=d->e)~",
     R"~(Ident(a) Punct('<' joint) Punct('<' joint) Punct('=' alone) Ident(b) Punct('>' joint) Punct('>' joint) Punct('=' alone) Ident(c) Punct('!' joint) Punct('=' alone) Ident(d) Punct('-' joint) Punct('>' alone) Ident(e))~"},
    {R"~(&raw const x)~", R"~(Punct('&' alone) Ident(raw) Ident(const) Ident(x))~"},
    {R"~(b'a'suf)~", R"~(Lit(b'a'suf))~"},
    {R"~('static: loop {})~", R"~(Punct(''' joint) Ident(static) Punct(':' alone) Ident(loop) Group({ }))~"},
    {R"~(r#try r#async)~", R"~(Ident(r#try) Ident(r#async))~"},
    {R"~(::std::x)~", R"~(Punct(':' joint) Punct(':' alone) Ident(std) Punct(':' joint) Punct(':' alone) Ident(x))~"},
    {R"~(+ = - =)~", R"~(Punct('+' alone) Punct('=' alone) Punct('-' alone) Punct('=' alone))~"},
    {R"~(日本 café)~", R"~(Ident(日本) Ident(café))~"},
    {R"~(a=>)~", R"~(Ident(a) Punct('=' joint) Punct('>' alone))~"},
    {R"~($crate)~", R"~(Punct('$' alone) Ident(crate))~"},
    {R"~(x?.y)~", R"~(Ident(x) Punct('?' joint) Punct('.' alone) Ident(y))~"},
    {R"~(@_)~", R"~(Punct('@' alone) Ident(_))~"},
    {R"~(|x| x || y)~",
     R"~(Punct('|' alone) Ident(x) Punct('|' alone) Ident(x) Punct('|' joint) Punct('|' alone) Ident(y))~"},
    {R"~('r#loop)~", R"~(Punct(''' joint) Ident(r#loop))~"},
    {R"~(/*! a */ /** b */)~",
     R"~(Punct('#' alone) Punct('!' alone) Group([ Ident(doc) Punct('=' alone) Lit(" a ") ]) Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit(" b ") ]))~"},
    {R"~(#[doc = "x"])~", R"~(Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit("x") ]))~"},
    {R"~(1.0e+5 1e-5 1E5 0.5E-3_f32)~", R"~(Lit(1.0e+5) Lit(1e-5) Lit(1E5) Lit(0.5E-3_f32))~"},
    {R"~(0b1111_0000u8 0o777 0xdead_BEEFu64)~", R"~(Lit(0b1111_0000u8) Lit(0o777) Lit(0xdead_BEEFu64))~"},
    {R"~(x.0.0)~", R"~(Ident(x) Punct('.' alone) Lit(0.0))~"},
    {R"~(x . 0 . 1)~", R"~(Ident(x) Punct('.' alone) Lit(0) Punct('.' alone) Lit(1))~"},
    {R"~(a::b::<c>())~",
     R"~(Ident(a) Punct(':' joint) Punct(':' alone) Ident(b) Punct(':' joint) Punct(':' joint) Punct('<' alone) Ident(c) Punct('>' alone) Group(( )))~"},
    {R"~(<T as Tr>::f)~",
     R"~(Punct('<' alone) Ident(T) Ident(as) Ident(Tr) Punct('>' joint) Punct(':' joint) Punct(':' alone) Ident(f))~"},
    {R"~("esc\"aped\\" "\u{1F600}" "a\
   b")~",
     R"~(Lit("esc\"aped\\") Lit("\u{1F600}") Lit("a\
   b"))~"},
    {R"~(/* a */ x /* b /* c */ d */ y)~", R"~(Ident(x) Ident(y))~"},
    {R"~(/**
 * multi
 */)~",
     R"~(Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit("\n * multi\n ") ]))~"},
    {R"~(/// é ­)~", R"~(Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit(" e\u{301} \u{ad}") ]))~"},
};

TEST(Lexer, TokensAsRustcHandsThemToAProcMacro) {
  for (const Row& row : kRustcRows) {
    // The trace adds the row's source to a failure message, as the loop itself gives no hint of
    // which row was being read.
    SCOPED_TRACE(row.source);
    LexedInput in = lex_input(row.source);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, so one run shows
    // every row whose dump differs.
    EXPECT_EQ(dump(in.stream), row.tokens);
  }
}

// Cases the oracle file could not carry: line ends and a few invariants
// of the token model that the dump does not show.
TEST(Lexer, CrlfReadsAsLfInsideLiteralsAndDocComments) {
  const Row rows[] = {
      {"\"a\r\nb\"", "Lit(\"a\nb\")"},
      {"r#\"a\r\nb\"#", "Lit(r#\"a\nb\"#)"},
      {"/// x\r\ny", "Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit(\" x\") ]) Ident(y)"},
      {"/** a\r\n b */", "Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit(\" a\\n b \") ])"},
      {"a\r\n=>\r\nb", "Ident(a) Punct('=' joint) Punct('>' alone) Ident(b)"},
      {"a\t=\u000b>\u000cb\u2028c", "Ident(a) Punct('=' alone) Punct('>' alone) Ident(b) Ident(c)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    EXPECT_EQ(dump(lex_input(row.source).stream), row.tokens);
  }
}

TEST(Lexer, RawIdentifierTextHasNoPrefix) {
  LexedInput in = lex_input("r#match match");
  // The size is asserted first because the lines below index the stream, and a shorter one would
  // be read out of bounds.
  ASSERT_EQ(in.stream.size(), 2u);
  // The prefix moves out of the text into the raw flag, so code that compares text alone cannot
  // tell r#match from match and has to look at raw as well.
  EXPECT_TRUE(in.stream[0].is_ident() && in.stream[0].raw && in.stream[0].text == "match");
  // A raw identifier must not count as the keyword it spells, or r#match would be parsed as the
  // start of a match expression.
  EXPECT_FALSE(in.stream[0].is_keyword("match"));
  EXPECT_TRUE(in.stream[1].is_keyword("match"));
}

TEST(Lexer, SpansAreTheTokensSourceRanges) {
  // The top-level trees, by the index used below: 0 the string, 1 and 2 the arrow, 3 x, 4 the
  // comma, 5 and 6 the lifetime, 7 the parentheses, 8 and 9 the doc comment's `#` and brackets.
  // The dump is asserted before any span so that these indexes are known to hold.
  LexedInput in = lex_input("\"é\" => x,\n  'a (b [c])\n/// d\n");
  const TokenStream& s = in.stream;
  ASSERT_EQ(
      dump(s),
      "Lit(\"é\") Punct('=' joint) Punct('>' alone) Ident(x) Punct(',' alone) Punct(''' joint) Ident(a) "
      "Group(( Ident(b) Group([ Ident(c) ]) )) Punct('#' alone) Group([ Ident(doc) Punct('=' alone) Lit(\" d\") ])");
  // The literal is three characters but four bytes, as é takes two in UTF-8; counting bytes would
  // put the end at 1:5. Ends are exclusive, here and in the ranges below.
  EXPECT_EQ(test_support::span_text(in, s[0].span), "1:1-1:4");  // columns count characters
  EXPECT_EQ(test_support::span_text(in, s[1].span), "1:5-1:6");
  EXPECT_EQ(test_support::span_text(in, s[2].span), "1:6-1:7");
  EXPECT_EQ(test_support::span_text(in, s[4].span), "1:9-1:10");
  // Both halves of a lifetime carry the lifetime's span, as rustc does.
  EXPECT_EQ(test_support::span_text(in, s[5].span), "2:3-2:5");
  EXPECT_EQ(test_support::span_text(in, s[6].span), "2:3-2:5");
  const TokenTree& paren = s[7];
  EXPECT_EQ(test_support::span_text(in, paren.open), "2:6-2:7");
  EXPECT_EQ(test_support::span_text(in, paren.close), "2:12-2:13");
  // A group's span runs from the start of its opening delimiter to the end of its closing one:
  // 2:6-2:7 and 2:12-2:13 join to 2:6-2:13.
  EXPECT_EQ(test_support::span_text(in, paren.span), "2:6-2:13");
  // An error about a group points at its opening delimiter, not at the whole span, which could
  // cover many lines.
  EXPECT_EQ(paren.error_span(), paren.open);
  // Index 1, since `b` comes first inside the parentheses.
  const TokenTree& bracket = paren.stream[1];
  EXPECT_EQ(test_support::span_text(in, bracket.open), "2:9-2:10");
  EXPECT_EQ(test_support::span_text(in, bracket.span), "2:9-2:12");
  EXPECT_EQ(test_support::span_text(in, bracket.stream[0].span), "2:10-2:11");
  // Every token of a doc comment's attribute is at the comment.
  EXPECT_EQ(test_support::span_text(in, s[8].span), "3:1-3:6");
  // The identifier doc, the `=` and the literal have no text of their own in the source, so they
  // share the comment's range. It ends at column 6, after the five characters of `/// d` and
  // before the line feed.
  for (const TokenTree& t : s[9].stream) EXPECT_EQ(test_support::span_text(in, t.span), "3:1-3:6");
  EXPECT_EQ(test_support::span_text(in, s[9].open), "3:1-3:6");
  // The call site covers the whole input.
  EXPECT_EQ(in.spans.range(SpanTable::kCallSite), (ByteRange{0, in.source.size()}));
}

// Appends the origins of a stream to `out` in preorder: a group's own origin goes in before those
// of its contents, and the trees after the group follow. It recurses once per nesting level, so
// its depth is bounded by the lexer's limit on groups.
void collect_origins(const TokenStream& s, std::vector<macros::Origin>& out) {
  for (const TokenTree& t : s) {
    out.push_back(t.origin);
    if (t.is_group()) collect_origins(t.stream, out);
  }
}

TEST(Lexer, OriginsCountUpInPreorder) {
  // Numbered by hand: a 1, `(` 2, b 3, `[` 4, c 5, `'` 6, d 7, then the doc comment's `#` 8,
  // brackets 9, doc 10, `=` 11 and literal 12, and f 13. A closing delimiter takes no number, a
  // lifetime takes two and a doc comment takes five.
  LexedInput in = lex_input("a (b [c] 'd) /// e\n f");
  std::vector<macros::Origin> origins;
  collect_origins(in.stream, origins);
  ASSERT_EQ(origins.size(), 13u);
  // Numbering starts at 1, hence i + 1.
  for (std::size_t i = 0; i < origins.size(); ++i) EXPECT_EQ(origins[i], i + 1) << "tree " << i;
}

TEST(Lexer, LexesASubrangeWithSpansInTheWholeFile) {
  SourceFile file("lib.rs", "let m = zelk_map! {\n    \"a\" => 1,\n};\n");
  // The range starts one past the `{` and stops at the `}`, so neither brace is lexed; with them
  // inside, the result would be a single group.
  std::uint32_t open = static_cast<std::uint32_t>(file.text().find('{')) + 1;
  std::uint32_t close = static_cast<std::uint32_t>(file.text().find('}'));
  SpanTable spans;
  LexResult r = lex(file, ByteRange{open, close}, spans);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(dump(r.stream()), "Lit(\"a\") Punct('=' joint) Punct('>' alone) Lit(1) Punct(',' alone)");
  EXPECT_EQ(file.location(spans.range(r.stream()[0].span).begin), (LineColumn{2, 5}));
  // Origins, unlike spans, start afresh at 1 for the range being lexed.
  EXPECT_EQ(r.stream()[0].origin, 1u);
  // A token cut by the end of the range ends there.
  LexResult cut = lex(file, ByteRange{open, open + 7}, spans);
  // Seven bytes from `open` are the line feed, four blanks and `"a`, so the range ends just before
  // the closing quote. That quote is in the file, but the lexer must not look past the end of its
  // range to find it.
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.error().message, "unterminated double quote string");
}

// A source that must fail, with the message and the place expected. How much a range covers
// depends on the error: an unterminated string runs to the end of the input even over a line end
// (1:3-2:2), an unterminated character stops at its line's end, a wrong digit is marked alone (the
// 2 of `0b102`, 1:5-1:6), and an unclosed group is marked at its opening delimiter.
struct ErrorRow {
  // A string_view, so that the row with "a\0b" can give its length of 3; from a C string it would
  // end at the NUL and hold nothing but `a`, which is valid input.
  std::string_view source;
  const char* message;
  const char* range;  // start line:column - end line:column
};

// Messages are rustc's, checked against rustc 1.95; the start column is the
// one rustc printed for the same input.
const ErrorRow kErrorRows[] = {
    {"\"abc", "unterminated double quote string", "1:1-1:5"},
    {"x \"a\nb", "unterminated double quote string", "1:3-2:2"},
    {"b'x", "unterminated byte constant", "1:1-1:4"},
    {"'", "unterminated character literal", "1:1-1:2"},
    {"'\\'", "unterminated character literal", "1:1-1:4"},
    {"' a\nb", "unterminated character literal", "1:1-1:4"},
    {"b\"abc", "unterminated double quote byte string", "1:1-1:6"},
    {"c\"abc", "unterminated C string", "1:1-1:6"},
    {"r#\"abc\"", "unterminated raw string", "1:1-1:8"},
    {"br##\"abc\"#", "unterminated raw string", "1:1-1:11"},
    {"br#x\"a\"#", "found invalid character; only `#` is allowed in raw string delimitation: x", "1:1-1:5"},
    {"r#1", "found invalid character; only `#` is allowed in raw string delimitation: 1", "1:1-1:4"},
    {"0x", "no valid digits found for number", "1:1-1:3"},
    {"0bu8", "no valid digits found for number", "1:1-1:3"},
    {"1e", "expected at least one digit in exponent", "1:1-1:3"},
    {"1e+", "expected at least one digit in exponent", "1:1-1:4"},
    {"1.0e-f32", "expected at least one digit in exponent", "1:1-1:9"},
    {"0b102", "invalid digit for a base 2 literal", "1:5-1:6"},
    {"0o8", "invalid digit for a base 8 literal", "1:3-1:4"},
    {"0x1.5", "hexadecimal float literal is not supported", "1:1-1:6"},
    {"0b1.0", "binary float literal is not supported", "1:1-1:6"},
    {"0o1e3", "octal float literal is not supported", "1:1-1:6"},
    {"foo#bar", "prefix `foo` is unknown", "1:1-1:4"},
    {"foo\"x\"", "prefix `foo` is unknown", "1:1-1:4"},
    {"rb\"x\"", "prefix `rb` is unknown", "1:1-1:3"},
    {"c'x'", "prefix `c` is unknown", "1:1-1:2"},
    {"k#x", "prefix `k` is unknown", "1:1-1:2"},
    {"_\"x\"", "prefix `_` is unknown", "1:1-1:2"},
    {"'a#", "prefix `'a` is unknown", "1:1-1:3"},
    {"'a'_", "underscore literal suffix is not allowed", "1:4-1:5"},
    {"\"a\"_ x", "underscore literal suffix is not allowed", "1:4-1:5"},
    {"r#self", "`self` cannot be a raw identifier", "1:1-1:7"},
    {"r#_", "`_` cannot be a raw identifier", "1:1-1:4"},
    {"r#crate", "`crate` cannot be a raw identifier", "1:1-1:8"},
    {"'r#self", "`'r#self` cannot be a raw lifetime", "1:1-1:8"},
    {"'1a", "lifetimes cannot start with a number", "1:1-1:4"},
    {"/* a /* b */", "unterminated block comment", "1:1-1:13"},
    {"/** a", "unterminated block doc-comment", "1:1-1:6"},
    {"/// a\rb", "bare CR not allowed in doc-comment", "1:6-1:7"},
    {"/** a\rb */", "bare CR not allowed in block doc-comment", "1:6-1:7"},
    {"`", "unknown start of token: `", "1:1-1:2"},
    {"a \\ b", "unknown start of token: \\", "1:3-1:4"},
    {"\u2192", "unknown start of token: \\u{2192}", "1:1-1:2"},
    {std::string_view("a\0b", 3), "unknown start of token: \\u{0}", "1:2-1:3"},
    {"(a]", "mismatched closing delimiter: `]`", "1:3-1:4"},
    {"{ [ ) ] }", "mismatched closing delimiter: `)`", "1:5-1:6"},
    {"a)", "unexpected closing delimiter: `)`", "1:2-1:3"},
    {"(a) }", "unexpected closing delimiter: `}`", "1:5-1:6"},
    {"(a [b]\n", "this file contains an unclosed delimiter", "1:1-1:2"},
    {"x \xff", "stream did not contain valid UTF-8", "1:3-1:4"},
    {"\"\xc3\x28\"", "stream did not contain valid UTF-8", "1:2-1:3"},
    {"let abcd = \"\xc3\xa9\"; \xff", "stream did not contain valid UTF-8", "1:17-1:18"},
};

TEST(Lexer, ErrorsAtTheirPosition) {
  for (const ErrorRow& row : kErrorRows) {
    SCOPED_TRACE(std::string(row.source));
    // Building the string from the view copies by length, so NUL bytes and invalid UTF-8 reach the
    // lexer unchanged.
    SourceFile file("x.rs", std::string(row.source));
    SpanTable spans;
    // Calls lex directly, since lex_input would turn the error into an exception carrying rendered
    // text, and the range could no longer be compared by itself.
    LexResult r = lex(file, ByteRange{0, file.size()}, spans);
    // Stops the whole test, later rows included, because the next lines read an error that a
    // successful result does not have.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, row.message);
    EXPECT_EQ(test_support::range_text(file, r.error().range), row.range);
  }
}

TEST(Lexer, LexInputThrowsTheRenderedError) {
  try {
    (void)lex_input("a => (b", "in.rs");
    // Reached when nothing was thrown; without it the test would pass silently in that case.
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    // The whole rendering is compared, down to the blank line at its end. The second argument of
    // lex_input shows up as the file name, and the caret stands under column 6, the `(` that was
    // left open.
    EXPECT_EQ(std::string(e.what()),
              "error: this file contains an unclosed delimiter\n --> in.rs:1:6\n  |\n1 | a => (b\n  |      ^\n\n");
  }
}

// Built from the constant so the expected message follows a change of the limit. It lives as long
// as the program, which lets a table further down keep a pointer to its characters.
const std::string kTooDeep = "delimiters nested deeper than " + std::to_string(macros::kMaxNesting) + " levels";

// For example, nested(2) gives ((x)) and nested(0) gives x.
std::string nested(std::size_t depth, char open = '(', char close = ')') {
  return std::string(depth, open) + "x" + std::string(depth, close);
}

TEST(Lexer, NestingIsBoundedAtTheDelimiterThatPassesTheLimit) {
  // Lexing without an exception is already half of the check: exactly kMaxGroupDepth groups must
  // be accepted. That is one more than kMaxNesting, the number the error message names.
  LexedInput deepest = lex_input(nested(kMaxGroupDepth));
  const TokenTree* t = &deepest.stream[0];
  // `t` starts at the outermost group, which is level 1, so kMaxGroupDepth - 1 steps lead to the
  // innermost one, whose stream holds the x.
  for (std::uint32_t i = 1; i < kMaxGroupDepth; ++i) t = &t->stream[0];
  EXPECT_EQ(dump(t->stream), "Ident(x)");

  // One level too many and vastly too many must fail at the same place, which shows that the error
  // depends on the first delimiter past the limit and not on how many follow.
  for (std::size_t depth : {std::size_t{kMaxGroupDepth} + 1, std::size_t{100000}}) {
    SCOPED_TRACE(depth);
    SourceFile file("deep.rs", nested(depth, '[', ']'));
    SpanTable spans;
    LexResult r = lex(file, ByteRange{0, file.size()}, spans);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, kTooDeep);
    // Offsets 0 to kMaxGroupDepth - 1 hold the brackets that are allowed, so the one at offset
    // kMaxGroupDepth is the first too deep.
    EXPECT_EQ(r.error().range, (ByteRange{kMaxGroupDepth, kMaxGroupDepth + 1}));
  }
  // A doc comment's brackets count as a level too.
  SourceFile doc("doc.rs", std::string(kMaxGroupDepth, '(') + "/// d\n" + std::string(kMaxGroupDepth, ')'));
  SpanTable doc_spans;
  LexResult doc_result = lex(doc, ByteRange{0, doc.size()}, doc_spans);
  ASSERT_FALSE(doc_result.ok());
  // The parentheses use up every level, so the brackets made for the comment are one too many; the
  // error covers the five bytes of `/// d`.
  EXPECT_EQ(doc_result.error().range, (ByteRange{kMaxGroupDepth, kMaxGroupDepth + 5}));
  // With one parenthesis fewer the comment's brackets just fit. lex_input would throw otherwise,
  // and the single tree is the outermost group.
  EXPECT_TRUE(lex_input(std::string(kMaxGroupDepth - 1, '(') + "/// d\n" + std::string(kMaxGroupDepth - 1, ')'))
                  .stream.size() == 1);
  // Deep but unbalanced input fails the same way, whatever comes first.
  SourceFile open_only("deep.rs", std::string(100000, '{'));
  SpanTable spans;
  // None of these braces is closed, yet the message is about depth: the limit is hit while reading
  // forward, before the end of the input could show them as unclosed.
  EXPECT_EQ(lex(open_only, ByteRange{0, open_only.size()}, spans).error().message, kTooDeep);
}

TEST(Lexer, LongFlatInputIsNotAProblem) {
  std::string text;
  // Each line gives five trees: the string, `=`, `>`, the number and the comma.
  for (int i = 0; i < 20000; ++i) text += "\"w" + std::to_string(i) + "\" => " + std::to_string(i) + "u32,\n";
  LexedInput in = lex_input(text);
  EXPECT_EQ(in.stream.size(), 20000u * 5);
  // With no groups in the input, preorder is plain order, so the last origin equals the number of
  // trees.
  EXPECT_EQ(in.stream.back().origin, 20000u * 5);
  // The last line is `"w19999" => 19999u32,`: the string takes columns 1 to 8, the arrow 10 and
  // 11, the number 13 to 20, and the comma 21.
  EXPECT_EQ(in.start(in.stream.back().span), (LineColumn{20000, 21}));
}

// The ranges of every tree of `a` and `b`, side by side, `b`'s moved back
// by `shift` bytes; and every stream of `b` of more than `large` trees
// holding no more room than its trees take.
void expect_same_ranges(const TokenStream& a, const SpanTable& sa, const TokenStream& b, const SpanTable& sb,
                        std::uint32_t shift, std::size_t& checked) {
  // An ASSERT in a helper returns from this call alone and the caller carries on. The caller
  // therefore also compares `checked` with the full count, which falls short if a walk ended
  // early.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ByteRange ra = sa.range(a[i].span), rb = sb.range(b[i].span);
    // `b` is the text that lies further on, by `shift` bytes, so its offsets must be at least
    // `shift`: the subtraction is unsigned and would wrap below that.
    ASSERT_EQ(ra, (ByteRange{rb.begin - shift, rb.end - shift})) << "tree " << i;
    if (a[i].is_group()) expect_same_ranges(a[i].stream, sa, b[i].stream, sb, shift, checked);
    // Counted after the tree's contents, and in the recursive calls too, so the total takes in
    // nested trees.
    ++checked;
  }
}

// A group large enough that the lexer counts its rest ahead, holding groups
// and doc comments before and after that point: the same trees as its text
// at the top level, at the same places, in exactly reserved streams.
TEST(Lexer, LargeGroupsReadAsTheirTextAtTheTopLevel) {
  std::string body;
  // One round is twelve trees: `(`, the name, the comma, `[`, b, the two of `'x` and the five of
  // the doc comment. The line feed is needed to end the comment; without it the next round, or the
  // closing brace added below, would become doc text.
  for (int i = 0; i < 3000; ++i) body += "(a" + std::to_string(i) + ", [b]) 'x /// d\n";
  LexedInput top = lex_input(body);
  LexedInput grouped = lex_input("{" + body + "}");
  ASSERT_EQ(grouped.stream.size(), 1u);
  const TokenStream& inner = grouped.stream[0].stream;
  EXPECT_EQ(dump(inner), dump(top.stream));
  std::size_t checked = 0;
  // The shift is 1 for the `{` put in front of the body.
  expect_same_ranges(top.stream, top.spans, inner, grouped.spans, 1, checked);
  EXPECT_EQ(checked, 3000u * 12);
  std::vector<macros::Origin> origins;
  collect_origins(grouped.stream, origins);
  // The braces themselves are number 1, so the contents run on from 2 with no gap or repeat where
  // the counting ahead begins.
  for (std::size_t i = 0; i < origins.size(); ++i) ASSERT_EQ(origins[i], i + 1) << "tree " << i;
  // Equal capacity and size mean that the room was reserved from an exact count; growing by steps
  // would normally leave some spare.
  EXPECT_EQ(inner.capacity(), inner.size());
  EXPECT_EQ(inner.back().stream.capacity(), inner.back().stream.size());  // the last doc comment's brackets
  // A round leaves five trees at this level, the parentheses, `'`, x, `#` and the brackets, so the
  // fifth from the end is the last `( .. )`. It holds three: the name, the comma and `[b]`.
  EXPECT_EQ(inner[inner.size() - 5].stream.capacity(), 3u);               // the last `( .. )`

  // Errors after the point where the rest is counted: found where they are.
  const std::string many(10000, 'a');
  std::string spaced;
  // The blanks matter: without them the letters would run together into one identifier, and the
  // group would be a single token instead of 10000.
  for (char c : many) spaced += std::string(1, c) + " ";
  struct Case {
    std::string source;
    const char* message;
    ByteRange range;
  };
  // The offset of the first byte after the filler: 20000 bytes of it and one for the `{`, so
  // 20001.
  const std::uint32_t n = static_cast<std::uint32_t>(spaced.size()) + 1;
  // Offsets count from n: in `(b ] }` the wrong bracket is the fourth byte, n + 3. When two groups
  // are open at the end, the inner one is reported, at n and not at 0. In the last case the brace
  // is level 1 and the parenthesis at n is level 2, so the one at n + kMaxNesting is level
  // kMaxNesting + 2, the first past the allowed kMaxNesting + 1.
  const Case cases[] = {
      {"{" + spaced + "\"open", "unterminated double quote string", {n, n + 5}},
      {"{" + spaced + "(b ] }", "mismatched closing delimiter: `]`", {n + 3, n + 4}},
      {"{" + spaced, "this file contains an unclosed delimiter", {0, 1}},
      {"{" + spaced + "(b", "this file contains an unclosed delimiter", {n, n + 1}},
      {"{" + spaced + std::string(macros::kMaxNesting + 44, '('),
       kTooDeep.c_str(),
       {n + macros::kMaxNesting, n + macros::kMaxNesting + 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SourceFile file("x.rs", c.source);
    SpanTable spans;
    LexResult r = lex(file, ByteRange{0, file.size()}, spans);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, c.message);
    EXPECT_EQ(r.error().range, c.range);
  }
}

}  // namespace
}  // namespace zelk::host
