/*
 * Checks the token streams that build_map and build_ordered_map produce from hand-made entries and
 * a hand-made hash state, so no parser or search takes part. Most tests compare the output as
 * text; others walk the trees to check spans, origins and literal kinds. Static assertions settle
 * which sinks accept which entries, and the last test covers slot maps that do not match the
 * entries.
 */
#include "zelk/macros/emit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "emit_test_support.h"
#include "zelk/shared/panic.h"
#include "zelk/test_support/token_text.h"

namespace zelk::macros {
namespace {

using generator::HashState;
using test_support::token_text;
using testing::hand_entry;
using testing::hand_expr;
using testing::user_literal;

// Must differ from every id given to a user's tree in this test program, which stay at 10 or
// below; otherwise a created tree and a user's tree could carry the same span unnoticed.
constexpr Span kCallSite{99};

// 'a' => 1 and 'b' => 2, written in that order.
std::vector<Entry> worked_entries() { return {hand_entry("'a'", "1", 1), hand_entry("'b'", "2", 3)}; }
// Key 7, one displacement pair, and a slot map that swaps the entries: slot 0 holds entry 1 and
// slot 1 holds entry 0. The swap makes slot order and written order visibly different.
HashState worked_state() { return HashState{7, {{0, 1}}, {1, 0}}; }

// Which entries a sink takes is settled when the call compiles: the user's
// trees go to token sinks only, and source text takes no trees at all.
template <class Sink, class Entries>
concept Emits = requires(Sink& out, const Entries& entries, const HashState& state) {
  // Only whether the call resolves counts here; an error inside the body of emit_table would not
  // turn the concept false.
  emit_table(out, EmitterKind::Map, std::string_view{}, entries, state);
};
static_assert(Emits<TokenSink, TokenEntries>);
static_assert(Emits<StreamSink, TokenEntries>);
static_assert(!Emits<TextSink, TokenEntries>);
// The two checks below close the indirect ways in: a text sink cannot pass as a token sink through
// a base class, nor can a pointer to token entries convert to one to a text sink's list.
static_assert(!std::is_base_of_v<TokenSink, TextSink>);
static_assert(!std::is_convertible_v<TokenEntries*, EntryList<TextSink>*>);

// Entries come out in slot order: slot 0 leads to entry 1, so 'b' is written before 'a'.
TEST(BuildMap, WorkedExample) {
  EXPECT_EQ(token_text(build_map(worked_entries(), worked_state(), kCallSite)),
            "zelk :: Map { key : 7u64 , disps : & [ ( 0u32 , 1u32 ) ] , "
            "entries : & [ ( 'b' , 2 ) , ( 'a' , 1 ) ] , }");
}

// The entries keep their written order, and the slot map itself is emitted as idxs.
TEST(BuildOrderedMap, WorkedExample) {
  EXPECT_EQ(token_text(build_ordered_map(worked_entries(), worked_state(), kCallSite)),
            "zelk :: OrderedMap { key : 7u64 , disps : & [ ( 0u32 , 1u32 ) ] , "
            "idxs : & [ 1usize , 0usize ] , entries : & [ ( 'a' , 1 ) , ( 'b' , 2 ) ] , }");
}

// Created trees carry the call site everywhere (whole, open and close span);
// the user's trees come through with their own span and origin.
void expect_spans(const TokenStream& stream, int& user_trees) {
  // Recurses into created groups only. A user's group counts as one tree whatever it holds, since
  // its contents are the user's as well.
  for (const TokenTree& tree : stream) {
    if (tree.origin == kNoOrigin) {
      EXPECT_EQ(tree.span, kCallSite) << tree.text;
      if (tree.is_group()) {
        EXPECT_EQ(tree.open, kCallSite);
        EXPECT_EQ(tree.close, kCallSite);
        expect_spans(tree.stream, user_trees);
      }
      EXPECT_FALSE(tree.raw);
    } else {
      // Holds because the helpers give each user's tree the same number as span and as origin.
      EXPECT_EQ(tree.span.id, tree.origin) << tree.text;
      ++user_trees;
    }
  }
}

TEST(BuildMap, CreatedTokensAtCallSiteUserTokensKeepTheirs) {
  for (bool ordered : {false, true}) {
    TokenStream out = ordered ? build_ordered_map(worked_entries(), worked_state(), kCallSite)
                              : build_map(worked_entries(), worked_state(), kCallSite);
    int user_trees = 0;
    expect_spans(out, user_trees);
    // Two entries with one literal each for key and value make 4; a lower count means a tree was
    // lost or recreated, a higher one that it was copied twice.
    EXPECT_EQ(user_trees, 4) << "ordered=" << ordered;
  }
}

TEST(BuildMap, NumbersAreSuffixedLiterals) {
  TokenStream out = build_ordered_map(worked_entries(), worked_state(), kCallSite);
  // Trees 0 to 3 are zelk, two colons and the type name, so the braces are tree 4. Inside, every
  // field is a name, a colon, its value and a comma, with an extra & before each list: 4 trees for
  // key and 5 for each of the three lists, 19 in all.
  const TokenStream& body = out[4].stream;
  ASSERT_EQ(body.size(), 19u);
  EXPECT_TRUE(body[2].is_literal());
  EXPECT_EQ(body[2].text, "7u64");
  const TokenTree& pair = body[7].stream[0];
  ASSERT_TRUE(pair.is_group(Delimiter::Parenthesis));
  EXPECT_TRUE(pair.stream[0].is_literal());
  EXPECT_TRUE(pair.stream[2].is_literal());
  EXPECT_TRUE(body[12].stream[0].is_literal());
  EXPECT_EQ(body[12].stream[0].text, "1usize");
  for (std::size_t i : {0u, 4u, 9u, 14u}) EXPECT_TRUE(body[i].is_ident()) << i;
}

// One input with the expected text of both emitters, so that each row shows how they differ for
// the same state.
struct Case {
  const char* name;
  std::vector<Entry> entries;
  HashState state;
  const char* map;
  const char* ordered;
};

TEST(BuildMap, Cases) {
  constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();
  constexpr std::uint32_t kMax32 = std::numeric_limits<std::uint32_t>::max();
  // In the last row the slot map {2, 0, 1} puts entry 2 in slot 0, so the map starts with b"z"
  // while the ordered map starts with '\x41' and lists 2, 0, 1 as idxs. Its literals also show
  // that the user's spelling is kept: 0x10 does not become 16.
  const Case cases[] = {
      {"empty",
       {},
       HashState{7, {}, {}},
       "zelk :: Map { key : 7u64 , disps : & [] , entries : & [] , }",
       "zelk :: OrderedMap { key : 7u64 , disps : & [] , idxs : & [] , entries : & [] , }"},
      {"one entry, zeros",
       {hand_entry("\"k\"", "()", 1)},
       HashState{0, {{0, 0}}, {0}},
       "zelk :: Map { key : 0u64 , disps : & [ ( 0u32 , 0u32 ) ] , entries : & [ ( \"k\" , () ) ] , }",
       "zelk :: OrderedMap { key : 0u64 , disps : & [ ( 0u32 , 0u32 ) ] , idxs : & [ 0usize ] , "
       "entries : & [ ( \"k\" , () ) ] , }"},
      {"largest numbers",
       {hand_entry("1u8", "x", 1)},
       HashState{kMax64, {{kMax32, 10}}, {0}},
       "zelk :: Map { key : 18446744073709551615u64 , disps : & [ ( 4294967295u32 , 10u32 ) ] , "
       "entries : & [ ( 1u8 , x ) ] , }",
       "zelk :: OrderedMap { key : 18446744073709551615u64 , disps : & [ ( 4294967295u32 , 10u32 ) ] , "
       "idxs : & [ 0usize ] , entries : & [ ( 1u8 , x ) ] , }"},
      {"slot order versus written order",
       {hand_entry("'\\x41'", "a", 1), hand_entry("0x10", "b", 3), hand_entry("b\"z\"", "c", 5)},
       HashState{42, {{2, 1}, {0, 0}}, {2, 0, 1}},
       "zelk :: Map { key : 42u64 , disps : & [ ( 2u32 , 1u32 ) , ( 0u32 , 0u32 ) ] , "
       "entries : & [ ( b\"z\" , c ) , ( '\\x41' , a ) , ( 0x10 , b ) ] , }",
       "zelk :: OrderedMap { key : 42u64 , disps : & [ ( 2u32 , 1u32 ) , ( 0u32 , 0u32 ) ] , "
       "idxs : & [ 2usize , 0usize , 1usize ] , entries : & [ ( '\\x41' , a ) , ( 0x10 , b ) , ( b\"z\" , c ) ] , }"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(token_text(build_map(c.entries, c.state, kCallSite)), c.map) << c.name;
    EXPECT_EQ(token_text(build_ordered_map(c.entries, c.state, kCallSite)), c.ordered) << c.name;
  }
}

// Keys and values of several trees, including groups and joint punctuation
// of the user's, are copied as they are.
TEST(BuildMap, MultiTokenExpressionsUnchanged) {
  // The origin is set by hand on each tree so that expect_spans takes it for a user's tree and
  // compares it with the span.
  TokenTree minus = TokenTree::punct('-', Spacing::Alone, Span{1});
  minus.origin = 1;
  TokenTree call_args = TokenTree::group(Delimiter::Parenthesis, {user_literal("2", 5)}, Span{4});
  call_args.origin = 4;
  TokenTree colon = TokenTree::punct(':', Spacing::Joint, Span{7});
  colon.origin = 7;
  TokenTree colon2 = TokenTree::punct(':', Spacing::Alone, Span{8});
  colon2.origin = 8;
  TokenTree invisible = TokenTree::group(Delimiter::None, {user_literal("9", 10)}, Span{9});
  invisible.origin = 9;
  TokenTree f = TokenTree::ident("f", Span{3});
  f.origin = 3;
  TokenTree g = TokenTree::ident("g", Span{6});
  g.origin = 6;

  std::vector<Entry> entries;
  // 0xFF is -1 in eight bits, matching the tokens - and 1i8.
  entries.push_back(Entry{Key{ParsedKey::scalar(KeyKind::I8, 0xFF), hand_expr({minus, user_literal("1i8", 2)})},
                          hand_expr({g, colon, colon2, f, call_args, invisible})});
  TokenStream out = build_map(entries, HashState{1, {{0, 0}}, {0}}, kCallSite);
  EXPECT_EQ(token_text(out),
            "zelk :: Map { key : 1u64 , disps : & [ ( 0u32 , 0u32 ) ] , "
            "entries : & [ ( - 1i8 , g :: f ( 2 ) \u27e6 9 \u27e7 ) ] , }");
  // A plain map has no idxs, so its entries list is tree 12 of the body. The tuple holds 2 key
  // trees, a created comma and 6 value trees, which makes 9.
  const TokenStream& tuple = out[4].stream[12].stream[0].stream;
  ASSERT_EQ(tuple.size(), 9u);
  EXPECT_EQ(tuple[4].spacing, Spacing::Joint);
  EXPECT_EQ(tuple[7].origin, 4u);
  EXPECT_EQ(tuple[7].stream[0].origin, 5u);
  EXPECT_EQ(tuple[8].delimiter, Delimiter::None);
  int user_trees = 0;
  expect_spans(out, user_trees);
  // The 2 key trees and 6 value trees; the literals inside the two groups are not counted.
  EXPECT_EQ(user_trees, 8);
}

// The second slot names entry 2 while only entries 0 and 1 exist, so the builder must panic
// instead of reading past the list.
TEST(BuildMap, SlotIndexOutOfRangeIsAPanic) {
  // Caught by hand because the text of the panic is checked too, not only its type.
  try {
    (void)build_map(worked_entries(), HashState{7, {{0, 1}}, {1, 2}}, kCallSite);
    FAIL() << "no panic";
  } catch (const shared::Panic& panic) {
    EXPECT_STREQ(panic.what(), "index out of bounds: the len is 2 but the index is 2");
  }
  // A slot map that names one entry twice would leave another unreachable.
  EXPECT_THROW((void)build_map(worked_entries(), HashState{7, {{0, 1}}, {1, 1}}, kCallSite), shared::Panic);
}

}  // namespace
}  // namespace zelk::macros
