#include "zelk/macros/entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "emit_test_support.h"
#include "zelk/generator/seed_sequence.h"
#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"
#include "zelk/host/span_table.h"
#include "zelk/shared/panic.h"
#include "zelk/test_support/token_text.h"

namespace zelk::macros {
namespace {

using host::lex_input;
using host::LexedInput;
using host::SpanTable;
using test_support::token_text;

constexpr Span kCallSite = SpanTable::kCallSite;

TokenStream run(const MacroDecl& decl, const LexedInput& input) { return expand(decl, input.stream, kCallSite); }

// Each shape code of the C interface finds the macro of that table kind,
// whatever the declarations' order; every declaration has a code of its own.
TEST(Declarations, EachShapeCodeFindsItsMacro) {
  struct Row {
    ZelkShape shape;
    std::string_view name;
    InputKind input;
    EmitterKind emitter;
    std::string_view wrapper;
  };
  const Row rows[] = {
      {ZELK_SHAPE_MAP, "zelk_map", InputKind::Map, EmitterKind::Map, ""},
      {ZELK_SHAPE_SET, "zelk_set", InputKind::Set, EmitterKind::Map, "Set"},
      {ZELK_SHAPE_ORDERED_MAP, "zelk_ordered_map", InputKind::Map, EmitterKind::OrderedMap, ""},
      {ZELK_SHAPE_ORDERED_SET, "zelk_ordered_set", InputKind::Set, EmitterKind::OrderedMap, "OrderedSet"},
  };
  ASSERT_EQ(kMacros.size(), std::size(rows));
  for (const Row& row : rows) {
    const MacroDecl& decl = macro_of(row.shape);
    EXPECT_EQ(decl.shape, row.shape) << row.name;
    EXPECT_EQ(decl.name, row.name) << row.name;
    EXPECT_EQ(decl.input, row.input) << row.name;
    EXPECT_EQ(decl.emitter, row.emitter) << row.name;
    EXPECT_EQ(decl.wrapper, row.wrapper) << row.name;
    EXPECT_EQ(find_macro(row.name), &decl);
    EXPECT_EQ(std::count_if(kMacros.begin(), kMacros.end(), [&](const MacroDecl& d) { return d.shape == row.shape; }),
              1)
        << row.name;
  }
  EXPECT_EQ(find_macro("zelk_hash_map"), nullptr);
  EXPECT_EQ(find_macro(""), nullptr);
}

// With no entries the whole pipeline still runs: the search succeeds with the
// sequence's first candidate and the emitters write empty lists.
TEST(EntryPoints, EmptyInputOfAllFour) {
  const std::string key = std::to_string(generator::KeySeedSequence().next_key()) + "u64";
  const std::string map = "zelk :: Map { key : " + key + " , disps : & [] , entries : & [] , }";
  const std::string ordered =
      "zelk :: OrderedMap { key : " + key + " , disps : & [] , idxs : & [] , entries : & [] , }";
  TokenStream empty;
  EXPECT_EQ(token_text(zelk_map(empty, kCallSite)), map);
  EXPECT_EQ(token_text(zelk_set(empty, kCallSite)), "zelk :: Set { map : " + map + " }");
  EXPECT_EQ(token_text(zelk_ordered_map(empty, kCallSite)), ordered);
  EXPECT_EQ(token_text(zelk_ordered_set(empty, kCallSite)), "zelk :: OrderedSet { map : " + ordered + " }");
}

// The map expression inside a set's wrapper is what zelk_map gives for the
// same keys with `()` values, apart from the spans of those values.
TEST(EntryPoints, SetIsMapOfUnitValues) {
  const std::vector<std::vector<std::string>> rows = {
      {"\"a\""},
      {"\"a\"", "\"b\"", "\"c\""},
      {"'x'", "b\"yy\"", "-5i64", "true", "0x10u16", "\"\\u{e9}\""},
      {"1u16", "2u16", "3u16", "4u16", "5u16", "6u16", "7u16", "8u16", "9u16", "10u16", "11u16", "12u16", "13u16"},
  };
  for (const bool ordered : {false, true}) {
    const MacroDecl& map_decl = macro_of(ordered ? ZELK_SHAPE_ORDERED_MAP : ZELK_SHAPE_MAP);
    const MacroDecl& set_decl = macro_of(ordered ? ZELK_SHAPE_ORDERED_SET : ZELK_SHAPE_SET);
    for (const auto& keys : rows) {
      std::string set_text, map_text;
      for (const std::string& k : keys) {
        set_text += k + ", ";
        map_text += k + " => (), ";
      }
      LexedInput set_input = lex_input(set_text), map_input = lex_input(map_text);
      TokenStream set = run(set_decl, set_input);
      TokenStream map = run(map_decl, map_input);
      ASSERT_EQ(set.size(), 5u) << set_text;
      EXPECT_EQ(token_text({set.begin(), set.begin() + 4}), "zelk :: " + std::string(set_decl.wrapper));
      const TokenStream& body = set[4].stream;
      ASSERT_GE(body.size(), 2u);
      EXPECT_EQ(token_text({body.begin(), body.begin() + 2}), "map :");
      for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(set[i].span, kCallSite) << i;
      EXPECT_EQ(set[4].open, kCallSite);
      EXPECT_EQ(set[4].close, kCallSite);
      EXPECT_EQ(body[0].span, kCallSite);
      EXPECT_EQ(body[1].span, kCallSite);
      TokenStream inner(body.begin() + 2, body.end());
      EXPECT_EQ(token_text(inner), token_text(map)) << set_text;

      // Each unit value is a fresh empty group at the call site.
      const TokenTree& entries = inner[4].stream[ordered ? 17 : 12];
      for (const TokenTree& tuple : entries.stream) {
        if (!tuple.is_group()) continue;
        const TokenTree& unit = tuple.stream.back();
        EXPECT_TRUE(unit.is_group(Delimiter::Parenthesis));
        EXPECT_TRUE(unit.stream.empty());
        EXPECT_EQ(unit.span, kCallSite);
        EXPECT_EQ(unit.origin, kNoOrigin);
      }
    }
  }
}

// Map and ordered map call the search on the same list: the same key and
// displacements, and idxs leads each slot to the entry that the map has there.
TEST(EntryPoints, MapAndOrderedMapShareTheHashState) {
  std::string text;
  for (int i = 0; i < 23; ++i) text += "\"key" + std::to_string(i) + "\" => " + std::to_string(i) + ", ";
  LexedInput input = lex_input(text);
  TokenStream map = run(macro_of(ZELK_SHAPE_MAP), input);
  TokenStream ordered = run(macro_of(ZELK_SHAPE_ORDERED_MAP), input);
  const TokenStream& m = map[4].stream;
  const TokenStream& o = ordered[4].stream;
  ASSERT_EQ(m.size(), 14u);
  ASSERT_EQ(o.size(), 19u);
  EXPECT_EQ(token_text({m.begin(), m.begin() + 9}), token_text({o.begin(), o.begin() + 9}));
  EXPECT_EQ(o[7].stream.size(), 2 * 5 - 1u) << "five buckets for 23 keys";

  std::vector<std::string> by_slot, written, idxs;
  for (const TokenTree& t : m[12].stream)
    if (t.is_group()) by_slot.push_back(token_text(t.stream));
  for (const TokenTree& t : o[17].stream)
    if (t.is_group()) written.push_back(token_text(t.stream));
  for (const TokenTree& t : o[12].stream)
    if (t.is_literal()) idxs.push_back(t.text);
  ASSERT_EQ(by_slot.size(), 23u);
  ASSERT_EQ(written.size(), 23u);
  ASSERT_EQ(idxs.size(), 23u);
  for (std::size_t i = 0; i < 23; ++i) {
    EXPECT_EQ(written[i], "\"key" + std::to_string(i) + "\" , " + std::to_string(i));
    std::size_t index = std::stoul(idxs[i]);
    ASSERT_LT(index, 23u);
    EXPECT_EQ(idxs[i], std::to_string(index) + "usize");
    EXPECT_EQ(by_slot[i], written[index]) << "slot " << i;
  }
}

bool holds_zelk(const TokenStream& stream) {
  for (const TokenTree& t : stream) {
    if (t.is_keyword("zelk") || (t.is_group() && holds_zelk(t.stream))) return true;
  }
  return false;
}

// Every tree of `out` is part of a compile_error! invocation; returns their
// messages.
std::vector<std::string> compile_error_texts(const TokenStream& out) {
  std::vector<std::string> texts;
  EXPECT_EQ(out.size() % 8, 0u);
  for (std::size_t i = 0; i + 8 <= out.size(); i += 8) {
    const auto at = out.begin() + static_cast<std::ptrdiff_t>(i);
    TokenStream head(at, at + 7);
    EXPECT_EQ(token_text(head), ":: core :: compile_error !");
    const TokenTree& braces = out[i + 7];
    EXPECT_TRUE(braces.is_group(Delimiter::Brace));
    if (braces.stream.size() == 1 && braces.stream[0].is_literal()) texts.push_back(braces.stream[0].text);
  }
  return texts;
}

struct ErrorCase {
  const char* input;
  const char* message;  // as the string literal's source text
  // The error runs from a token with the text `start` to one with the text
  // `end`, each the `occurrence`-th with its text in preorder ("" for the
  // call site).
  const char* start;
  const char* end;
  int occurrence = 0;
};

void collect(const TokenStream& s, std::vector<const TokenTree*>& out) {
  for (const TokenTree& t : s) {
    out.push_back(&t);
    if (t.is_group()) collect(t.stream, out);
  }
}

Span token_span(const LexedInput& input, const char* text, int occurrence) {
  if (*text == '\0') return kCallSite;
  std::vector<const TokenTree*> all;
  collect(input.stream, all);
  for (const TokenTree* t : all) {
    if (t->text == text && occurrence-- == 0) return t->span;
  }
  ADD_FAILURE() << "no token " << text;
  return Span{};
}

// A failed parse gives compile_error! tokens only, with the spans of the
// message, and never a token of a table.
TEST(EntryPoints, ParseFailureGivesOnlyCompileErrors) {
  const ErrorCase cases[] = {
      {"\"a\" 1", "\"expected `=>`\"", "1", "1"},
      {"\"a\"", "\"expected `=>`\"", "", ""},
      {"\"a\" => 1 \"b\" => 2", "\"expected `,`\"", "\"b\"", "\"b\""},
      {"\"a\" => 1, \"a\" => 2", "\"duplicate key\"", "\"a\"", "\"a\"", 1},
      {"a + b => 1", "\"unsupported key expression\"", "a", "b"},
      {"\"a\" => 1, \"a\" => 2, \"b\" 3", "\"expected `=>`\"", "3", "3"},
  };
  for (const ErrorCase& c : cases) {
    LexedInput input = lex_input(c.input);
    for (const MacroDecl* decl : {&macro_of(ZELK_SHAPE_MAP), &macro_of(ZELK_SHAPE_ORDERED_MAP)}) {
      TokenStream out = run(*decl, input);
      EXPECT_FALSE(holds_zelk(out)) << c.input;
      std::vector<std::string> texts = compile_error_texts(out);
      ASSERT_EQ(texts.size(), 1u) << c.input;
      EXPECT_EQ(texts[0], c.message) << c.input;
      Span start = token_span(input, c.start, c.occurrence);
      Span end = token_span(input, c.end, c.occurrence);
      for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(out[i].span, start) << c.input << " tree " << i;
      EXPECT_EQ(out[7].span, end) << c.input;
      EXPECT_EQ(out[7].open, end);
      EXPECT_EQ(out[7].close, end);
      EXPECT_EQ(out[7].stream[0].span, end);
    }
  }
  // Set input: two keys without a comma.
  LexedInput set_input = lex_input("\"a\" \"b\"");
  TokenStream out = run(macro_of(ZELK_SHAPE_ORDERED_SET), set_input);
  EXPECT_FALSE(holds_zelk(out));
  EXPECT_EQ(compile_error_texts(out), std::vector<std::string>{"\"expected `,`\""});
}

TEST(CompileErrors, EightTreesPerMessageAtTheirSpans) {
  MacroError error{
      {ErrorMessage{"first \"quoted\" \\ message", Span{3}, Span{5}}, ErrorMessage{"second", Span{7}, Span{7}}}};
  TokenStream out = compile_errors(error);
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(token_text(out),
            ":: core :: compile_error ! { \"first \\\"quoted\\\" \\\\ message\" } "
            ":: core :: compile_error ! { \"second\" }");
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(out[i].span, Span{3});
    EXPECT_EQ(out[8 + i].span, Span{7});
    EXPECT_EQ(out[i].origin, kNoOrigin);
  }
  EXPECT_TRUE(out[2].is_keyword("core"));
  EXPECT_TRUE(out[5].is_keyword("compile_error"));
  EXPECT_EQ(out[0].spacing, Spacing::Joint);
  EXPECT_EQ(out[1].spacing, Spacing::Alone);
  EXPECT_EQ(out[6].spacing, Spacing::Alone);
  EXPECT_EQ(out[7].span, Span{5});
  EXPECT_EQ(out[7].open, Span{5});
  EXPECT_EQ(out[7].close, Span{5});
  EXPECT_EQ(out[7].stream[0].span, Span{5});
  EXPECT_EQ(out[15].span, Span{7});
}

// A usize or isize key that a narrower target would truncate puts the table
// in a block after a compile error for each of those targets, naming its
// width, at the first such key; every other table is emitted as it is.
TEST(EntryPoints, KeysWiderThanSomeTargetsGuardTheTable) {
  // The guard of targets of `width` bits, for a key of `type` that needs
  // `needed` bits.
  const auto guard = [](int width, const std::string& type, int needed) {
    return "# [ cfg ( target_pointer_width = \"" + std::to_string(width) +
           "\" ) ] :: core :: compile_error ! { \"this key does not fit a " + std::to_string(width) + "-bit `" + type +
           "`: the table needs a target whose `" + type + "` has " + std::to_string(needed) + " bits or more\" } ";
  };
  struct Row {
    const char* input;
    std::string guards;  // empty: none
    const char* at;      // the first token of the key the errors point at
    int occurrence;
  };
  const std::string usize64 = guard(16, "usize", 64) + guard(32, "usize", 64);
  const Row rows[] = {
      {"0usize, 65535usize, -32768isize, 32767isize, 4294967296u64, -1i64", "", "", 0},
      {"65536usize", guard(16, "usize", 32), "65536usize", 0},
      {"1isize, -32769isize, 40000isize", guard(16, "isize", 32), "-", 0},
      {"4294967295usize, 4294967296usize", usize64, "4294967296usize", 0},
      // A key that needs 64 bits decides, wherever it stands.
      {"70000usize, 4294967296usize, 18446744073709551615usize", usize64, "4294967296usize", 0},
      {"-2147483648isize, 2147483647isize, -2147483649isize", guard(16, "isize", 64) + guard(32, "isize", 64), "-", 1},
  };
  for (const Row& row : rows) {
    LexedInput input = lex_input(row.input);
    TokenStream out = run(macro_of(ZELK_SHAPE_SET), input);
    if (row.guards.empty()) {
      EXPECT_EQ(token_text(out).rfind("zelk :: Set { map : zelk :: Map {", 0), 0u) << row.input;
      continue;
    }
    ASSERT_EQ(out.size(), 1u) << row.input;
    ASSERT_TRUE(out[0].is_group(Delimiter::Brace)) << token_text(out);
    const std::string text = token_text(out);
    const std::string head = "{ " + row.guards + "zelk :: Set { map : zelk :: Map {";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text.substr(0, 600);
    EXPECT_EQ(text.substr(text.size() - 5), "} } }") << row.input;
    const Span at = token_span(input, row.at, row.occurrence);
    // Each guard's `#` and the `::` of its ::core.
    std::size_t guards = 0;
    for (std::size_t i = 0; i + 2 < out[0].stream.size(); ++i) {
      if (!out[0].stream[i].is_punct('#')) continue;
      ++guards;
      EXPECT_EQ(out[0].stream[i].span, at) << row.input;
      EXPECT_EQ(out[0].stream[i + 2].span, at) << row.input;
    }
    EXPECT_EQ(guards, row.guards.find("\"32\"") != std::string::npos ? 2u : 1u) << row.input;
  }
}

// Panics of the lower layers come through as they were thrown.
TEST(EntryPoints, PanicsPassThrough) {
  struct Row {
    const MacroDecl& decl;
    const char* input;
    const char* message;
  };
  const Row rows[] = {
      {macro_of(ZELK_SHAPE_SET), "\"a\", b\"a\"", "failed to solve ZELK"},
      {macro_of(ZELK_SHAPE_ORDERED_MAP), "1i8 => 1, 1u8 => 2", "failed to solve ZELK"},
  };
  for (const Row& row : rows) {
    LexedInput input = lex_input(row.input);
    try {
      (void)run(row.decl, input);
      ADD_FAILURE() << "no panic for " << row.input;
    } catch (const shared::Panic& panic) { EXPECT_STREQ(panic.what(), row.message); }
  }
  LexedInput too_wide = lex_input("300u8 => 1");
  EXPECT_THROW((void)run(macro_of(ZELK_SHAPE_MAP), too_wide), shared::Panic);
}

}  // namespace
}  // namespace zelk::macros
