/*
 * Tests the byte format that carries token trees between a host and the macro library, and the C
 * entry point on top of it. A request is a little-endian count of span ids followed by records in
 * tree order; decoding it yields an input whose trees are numbered by origin. A reply is records
 * alone, and it can be read only against that same input, because a tree taken over unchanged is
 * sent as its origin instead of its contents. Most checks therefore encode, decode and compare
 * text dumps, while count_tag walks the raw bytes to see which kind of record was chosen.
 */
#include "zelk/macros/abi.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "zelk/macros/entry.h"
#include "zelk/shared/panic.h"
#include "zelk/test_support/token_text.h"

namespace zelk::macros {
namespace {

using wire::Tag;

// Every part of every tree on one line, so that a lost span, spacing,
// delimiter or origin shows up in the diff.
std::string dump(const TokenStream& s) {
  // In the text, `@` precedes the span id and `#` the origin, and a group adds its open and close
  // spans: `@18#5/4/5` is span 18, origin 5, opened at 4 and closed at 5. A token without an
  // origin shows `#0`.
  return test_support::token_text(s, {.layout = test_support::Layout::Kinds, .ids = true});
}

// A small input with every kind of tree: `r#type 'x' => [ -5i8 ( a ::b ) <{}> ]`.
TokenStream sample() {
  // Built from the inside out, since a group takes its finished stream. The span ids differ
  // between neighbouring parts, so two swapped fields change the dump.
  TokenStream inner{TokenTree::ident("a", Span{7}), TokenTree::punct(':', Spacing::Joint, Span{8}),
                    TokenTree::punct(':', Spacing::Alone, Span{9}), TokenTree::ident("b", Span{10})};
  TokenStream invisible{TokenTree::group(Delimiter::Brace, {}, Span{14}, Span{15}, Span{16})};
  TokenStream bracket{TokenTree::literal("-5i8", Span{6}),
                      TokenTree::group(Delimiter::Parenthesis, inner, Span{11}, Span{12}, Span{13}),
                      TokenTree::group(Delimiter::None, invisible, Span{17}, Span{17}, Span{17})};
  // The outer group has 18 as its whole span but 4 and 5 for its delimiters. The two halves of
  // `=>` share span 3, so a span id does not identify a tree; only the origin does.
  return {TokenTree::ident("type", Span{1}, true), TokenTree::literal("'x'", Span{2}),
          TokenTree::punct('=', Spacing::Joint, Span{3}), TokenTree::punct('>', Spacing::Alone, Span{3}),
          TokenTree::group(Delimiter::Bracket, bracket, Span{18}, Span{4}, Span{5})};
}

// Valid ids run from 0 to count - 1. The highest id in the sample is 18, so the count must be 19,
// and it has to grow with any new span added there.
constexpr std::uint32_t kSampleSpans = 19;

// Origins numbered 1, 2, 3 ... in preorder, as the decoder assigns them.
void number(TokenStream& s, Origin& next) {
  for (TokenTree& t : s) {
    // A group takes its number before its contents do, and `next` is a reference, so counting
    // continues after the recursion returns. In the sample the bracket group gets 5, its literal
    // 6, the parenthesis group 7 and the tokens inside that 8 to 11.
    t.origin = next++;
    if (t.is_group()) number(t.stream, next);
  }
}

// Takes the stream by value, so the caller's trees keep their origins and can still be compared or
// encoded as they were.
TokenStream numbered(TokenStream s) {
  Origin next = 1;
  number(s, next);
  return s;
}

// How many records of `tag` a reply holds, read straight from its bytes.
std::size_t count_tag(const std::vector<std::uint8_t>& reply, Tag tag) {
  // Expects a reply, which has no span count in front; the first byte is already a tag. Each case
  // must skip exactly the payload of its record, or the next byte read as a tag would be payload.
  // A change to a record's layout has to be repeated here.
  std::size_t count = 0;
  std::size_t pos = 0;
  auto u32 = [&] {
    std::uint32_t v = 0;
    // Lowest byte first: e8 03 00 00 reads as 0x3e8, which is 1000. `at` throws if the number runs
    // past the end of the reply.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(reply.at(pos++)) << (8 * i);
    return v;
  };
  while (pos < reply.size()) {
    auto t = static_cast<Tag>(reply.at(pos++));
    if (t == tag) ++count;
    switch (t) {
      case Tag::Ident:
        u32();
        pos += 1;
        // The right side of `+=` is evaluated first, so u32() has already moved `pos` past the
        // length when the length is added. For an identifier `type` whose tag is at 0, `pos` goes
        // 1, 5 after the span, 6 after the flag, 10 after the length and 14 after the text.
        pos += u32();
        break;
      case Tag::Punct:
        u32();
        pos += 2;
        break;
      case Tag::Literal:
        u32();
        pos += u32();
        break;
      case Tag::Open:
        pos += 1;
        u32();
        u32();
        u32();
        break;
      case Tag::Close: break;
      case Tag::Reuse: u32(); break;
      case Tag::Integer:
        u32();
        pos += 9;
        break;
      case Tag::Text: pos += u32(); break;
    }
  }
  return count;
}

// The decoded input of well-formed, shallow records.
wire::Input decoded(const std::vector<std::uint8_t>& request) {
  Result<wire::Input> input = wire::decode_request(request);
  // A refusal is a Result error, not an exception, so it is turned into one here; the test then
  // fails with the first message instead of reading a value that is not there. A Panic from the
  // decoder passes through unchanged.
  if (!input) throw std::runtime_error("refused: " + input.error().messages.at(0).text);
  return std::move(input).value();
}

TEST(WireRequest, RoundTripKeepsEveryPartAndNumbersOriginsInPreorder) {
  TokenStream trees = sample();
  wire::Input input = decoded(wire::encode_request(trees, kSampleSpans));
  EXPECT_EQ(input.span_count, kSampleSpans);
  // The sample is built without origins, so the expected side is numbered first. The literal text
  // below checks the same dump independently of `numbered`.
  EXPECT_EQ(dump(input.trees), dump(numbered(trees)));
  EXPECT_EQ(dump(input.trees),
            "Ident(r#type)@1#1 Lit('x')@2#2 Punct('=' joint)@3#3 Punct('>' alone)@3#4 Group([ Lit(-5i8)@6#6 "
            "Group(( Ident(a)@7#8 Punct(':' joint)@8#9 Punct(':' alone)@9#10 Ident(b)@10#11 ))@11#7/12/13 "
            "Group(\u27e6 Group({ })@14#13/15/16 \u27e7)@17#12/17/17 ])@18#5/4/5");
}

TEST(WireRequest, EmptyInputIsAnEmptyStream) {
  wire::Input input = decoded(wire::encode_request({}, 1));
  EXPECT_TRUE(input.trees.empty());
  EXPECT_EQ(input.span_count, 1u);
}

// Request records of `1u8` inside `depth` parentheses, written directly: a
// tree that deep could not even be destroyed without deep recursion. Group i
// (from the outside, counting from 1) has the span id i for all its spans.
std::vector<std::uint8_t> nested(std::uint32_t depth) {
  std::vector<std::uint8_t> bytes;
  auto u32 = [&](std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  // The groups use span ids 1 to `depth` and the literal uses 0, which makes depth + 1 ids.
  u32(depth + 1);
  for (std::uint32_t i = 1; i <= depth; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(Tag::Open));
    bytes.push_back(0);  // parenthesis
    u32(i);
    u32(i);
    u32(i);
  }
  std::vector<std::uint8_t> one = wire::encode_request({TokenTree::literal("1u8", Span{0})}, 1);
  // The encoded literal brings its own four-byte span count, which must be dropped: only its
  // record belongs between the opening and closing records.
  bytes.insert(bytes.end(), one.begin() + 4, one.end());
  bytes.insert(bytes.end(), depth, static_cast<std::uint8_t>(Tag::Close));
  return bytes;
}

TEST(WireRequest, NestingIsBoundedBeforeAnythingRecurses) {
  // The bound is inclusive: exactly kMaxNesting groups around the literal still decode, as one
  // top-level tree.
  EXPECT_EQ(decoded(nested(kMaxNesting)).trees.size(), 1u);
  // The group one level too deep is where the error points.
  Result<wire::Input> too_deep = wire::decode_request(nested(kMaxNesting + 1));
  // Nesting that is too deep is an error the user can cause, so it is expected as a Result with a
  // span, not as a Panic. The two assertions stop the test before messages[0] could be read from
  // an empty list.
  ASSERT_FALSE(too_deep.ok());
  ASSERT_EQ(too_deep.error().messages.size(), 1u);
  EXPECT_EQ(too_deep.error().messages[0].text,
            "delimiters nested deeper than " + std::to_string(kMaxNesting) + " levels");
  // Because group i carries span i, this value proves that the first group over the bound was
  // reported, not the outermost or innermost one.
  EXPECT_EQ(too_deep.error().messages[0].start, Span{kMaxNesting + 1});
  // Far beyond the bound, and still no stack overflow anywhere.
  EXPECT_FALSE(wire::decode_request(nested(100000)).ok());
}

TEST(WireRequest, MalformedRecordsArePanicsNotCrashes) {
  // The cases below are refused with a Panic, unlike deep nesting, because no source text could
  // produce them; only a broken encoder could.
  std::vector<std::uint8_t> good = wire::encode_request(sample(), kSampleSpans);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // The sample ends with three nested groups closing together, and a close record is a single
  // byte, so cutting three bytes leaves all three groups open at the end of the records.
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 3);
  std::vector<std::uint8_t> no_header{1, 0};
  std::vector<std::uint8_t> unknown_tag{1, 0, 0, 0, 9};
  std::vector<std::uint8_t> stray_close{1, 0, 0, 0, 4};
  // A complete open record (tag, delimiter and three spans) with nothing after it, so only the
  // missing close is wrong.
  std::vector<std::uint8_t> unclosed{1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> span_too_big = wire::encode_request(sample(), kSampleSpans);
  // The count is stored lowest byte first and fits in one byte, so changing byte 0 changes 19 to 5
  // and leaves the records intact.
  span_too_big[0] = 5;  // span_count 5, but the sample uses span ids up to 18
  // A literal that claims 0xffffffff bytes but has one. The length has to be compared with what is
  // left; adding it to a 32-bit position would wrap round to a small number.
  std::vector<std::uint8_t> huge_text{1, 0, 0, 0, 2, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 'x'};
  std::vector<std::uint8_t> bad_delimiter{1, 0, 0, 0, 3, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
  for (const Case& c : std::vector<Case>{{"truncated", truncated},
                                         {"no header", no_header},
                                         {"unknown tag", unknown_tag},
                                         {"stray close", stray_close},
                                         {"unclosed group", unclosed},
                                         {"span id out of range", span_too_big},
                                         {"text longer than the records", huge_text},
                                         {"unknown delimiter", bad_delimiter}}) {
    EXPECT_THROW((void)wire::decode_request(c.bytes), shared::Panic) << c.what;
  }
}

TEST(WireRequest, MutatedRecordsAreDecodedOrRefusedNeverMisread) {
  const std::vector<std::uint8_t> good = wire::encode_request(sample(), kSampleSpans);
  // The fixed, nonzero seed makes each run try the same mutations, so a failure can be repeated.
  // Zero would not work: shifts and xors of zero stay zero.
  std::uint64_t state = 0x2545f4914f6cdd1dULL;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int round = 0; round < 5000; ++round) {
    std::vector<std::uint8_t> bytes = good;
    // One to three bytes are overwritten per round, and about one round in four is also cut to a
    // shorter length, possibly to nothing. The cut comes last, so the modulo above it is always
    // taken of a nonempty buffer.
    for (int flips = 1 + static_cast<int>(next() % 3); flips > 0; --flips) {
      bytes[static_cast<std::size_t>(next() % bytes.size())] = static_cast<std::uint8_t>(next());
    }
    if (next() % 4 == 0) bytes.resize(static_cast<std::size_t>(next() % bytes.size()));
    try {
      Result<wire::Input> input = wire::decode_request(bytes);
      // Whatever decodes must encode back to the same records.
      if (input) { EXPECT_EQ(wire::encode_request(input->trees, input->span_count), bytes); }
    } catch (const shared::Panic&) {}
  }
}

TEST(WireReply, UnchangedInputTreesGoBackByOrigin) {
  wire::Input input = decoded(wire::encode_request(sample(), kSampleSpans));
  // The output names the library's own path around two of the user's trees,
  // as an emitted table does.
  TokenStream body{input.trees[1], TokenTree::punct(',', Spacing::Alone, Span{0}), input.trees[4]};
  TokenStream output{TokenTree::ident("zelk", Span{0}), TokenTree::group(Delimiter::Parenthesis, body, Span{0})};
  std::vector<std::uint8_t> reply = wire::encode_reply(output, input);
  // The two reused trees are the literal 'x' and the whole bracket group.
  EXPECT_EQ(count_tag(reply, Tag::Reuse), 2u);
  // The bracket group goes back whole: none of its contents is sent again.
  EXPECT_EQ(count_tag(reply, Tag::Literal), 0u);
  // The one open record is the new parenthesis group around the body.
  EXPECT_EQ(count_tag(reply, Tag::Open), 1u);
  EXPECT_EQ(dump(wire::decode_reply(reply, input)), dump(output));
}

TEST(WireReply, AChangedTreeIsSentAsCreatedTokensAroundItsUnchangedParts) {
  wire::Input input = decoded(wire::encode_request(sample(), kSampleSpans));
  TokenTree bracket = input.trees[4];
  bracket.stream.pop_back();  // drop the invisible group, keep the origin
  TokenTree renamed = input.trees[0];
  renamed.raw = false;
  TokenTree respaced = input.trees[2];
  respaced.spacing = Spacing::Alone;
  TokenTree moved = input.trees[1];
  moved.span = Span{0};
  // Each of these trees still has its origin but differs from the input in one respect: contents,
  // rawness, spacing or span. The encoder must compare the tree with the input and not rely on the
  // origin alone, or the change would be lost.
  TokenStream output{bracket, renamed, respaced, moved};
  std::vector<std::uint8_t> reply = wire::encode_reply(output, input);
  // The literal and the parenthesis group inside the bracket are unchanged.
  EXPECT_EQ(count_tag(reply, Tag::Reuse), 2u);
  // Only the bracket is opened as a new group; its parenthesis group is reused whole.
  EXPECT_EQ(count_tag(reply, Tag::Open), 1u);
  // What was sent as created comes back without an origin, and otherwise whole.
  for (TokenTree& t : output) t.origin = kNoOrigin;
  // Origins were cleared at the top level only. The literal and the group inside the bracket came
  // back by reference, so they still carry 6 and 7.
  EXPECT_EQ(dump(wire::decode_reply(reply, input)), dump(output));
}

TEST(WireReply, CreatedTokensRoundTripWithTheirSpans) {
  // With no input trees there is nothing to reuse, so every token has to carry its own contents.
  // The count of 3 permits the span ids 0, 1 and 2 used below.
  wire::Input input = decoded(wire::encode_request({}, 3));
  TokenStream output{
      TokenTree::punct(':', Spacing::Joint, Span{1}),
      TokenTree::punct(':', Spacing::Alone, Span{1}),
      TokenTree::ident("core", Span{1}),
      TokenTree::ident("match", Span{0}, true),
      TokenTree::group(Delimiter::Brace, {TokenTree::literal("\"duplicate key\"", Span{2})}, Span{2}),
      TokenTree::group(Delimiter::None, {TokenTree::literal("7u64", Span{0})}, Span{0}, Span{1}, Span{2})};
  EXPECT_EQ(dump(wire::decode_reply(wire::encode_reply(output, input), input)), dump(output));
}

TEST(WireReply, CanonicalSuffixedIntegersGoAsNumbersEverythingElseAsText) {
  wire::Input input = decoded(wire::encode_request({}, 2));
  struct Case {
    const char* text;
    Tag sent_as;
  };
  // A number record must give back exactly the same text. 4294967295 is the largest u32, so one
  // more goes as text, and so does `007u32`, which would come back as `7u32`. The signed `5i8` and
  // the unsuffixed `5` also stay text.
  for (const Case& c : std::vector<Case>{{"0u32", Tag::Integer},
                                         {"4294967295u32", Tag::Integer},
                                         {"18446744073709551615u64", Tag::Integer},
                                         {"7usize", Tag::Integer},
                                         {"4294967296u32", Tag::Literal},
                                         {"18446744073709551616u64", Tag::Literal},
                                         {"007u32", Tag::Literal},
                                         {"5i8", Tag::Literal},
                                         {"5", Tag::Literal},
                                         {"1_000u32", Tag::Literal},
                                         {"u32", Tag::Literal},
                                         {"5u32x", Tag::Literal},
                                         {"\"5u32\"", Tag::Literal}}) {
    TokenStream output{TokenTree::literal(c.text, Span{1})};
    std::vector<std::uint8_t> reply = wire::encode_reply(output, input);
    EXPECT_EQ(count_tag(reply, c.sent_as), 1u) << c.text;
    EXPECT_EQ(dump(wire::decode_reply(reply, input)), dump(output)) << c.text;
  }
}

// `n` displacement-like tuples at `span`, separated by commas: 6n - 1 tokens.
TokenStream pairs(std::size_t n, Span span) {
  TokenStream out;
  // Each tuple is five tokens, counting both parentheses, and the comma between tuples is the
  // sixth; the first has no comma before it. So n = 3 gives 17 tokens, 5 gives 29, 10 gives 59 and
  // 20 gives 119. The text tests depend on these sizes.
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out.push_back(TokenTree::punct(',', Spacing::Alone, span));
    out.push_back(TokenTree::group(
        Delimiter::Parenthesis,
        {TokenTree::literal(std::to_string(i) + "u32", span), TokenTree::punct(',', Spacing::Alone, span),
         TokenTree::literal(std::to_string(2 * i) + "u32", span)},
        span));
  }
  return out;
}

TokenStream joined(std::vector<TokenStream> parts) {
  TokenStream out;
  for (TokenStream& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(WireReply, LongRunsOfCreatedTokensAtTheCallSiteCrossAsText) {
  wire::Input input = decoded(wire::encode_request(sample(), kSampleSpans));
  // Copies of this tree placed in the outputs keep its origin, which is why they are expected as
  // reuse records.
  const TokenTree& user = input.trees[1];  // the literal 'x'
  auto with = [](Delimiter d, TokenStream s) { return TokenStream{TokenTree::group(d, std::move(s), Span{0})}; };
  TokenStream path{TokenTree::ident("zelk", Span{0}), TokenTree::punct(':', Spacing::Joint, Span{0}),
                   TokenTree::punct(':', Spacing::Alone, Span{0}), TokenTree::ident("Map", Span{0})};
  struct Case {
    const char* name;
    TokenStream output;
    std::size_t texts;
    std::size_t reused;
  };
  // The lengths are picked around the encoder's threshold: 29 tokens go one by one, while the
  // joint punctuation case that stays in one run has 17 + 4 + 4 + 2 + 17 = 44 and goes as text.
  // Where a token ends the run, the 17 before it are too few and only the 59 after it become a
  // text. Moving the threshold means choosing these sizes again.
  std::vector<Case> cases{
      {"a short run goes token by token", pairs(5, Span{0}), 0, 0},
      {"a long run is one text", joined({path, with(Delimiter::Bracket, pairs(20, Span{0}))}), 1, 0},
      {"a user tree splits a run in two", joined({pairs(10, Span{0}), {user}, pairs(10, Span{0})}), 2, 1},
      {"a run inside a group beside a user tree",
       with(Delimiter::Brace, joined({with(Delimiter::Bracket, pairs(10, Span{0})), {user}})), 1, 1},
      {"tokens at another span are not at the call site", pairs(20, Span{1}), 0, 0},
      {"an invisible group does not lex back", with(Delimiter::None, pairs(20, Span{0})), 1, 0},
      {"a raw identifier ends a run",
       joined({pairs(3, Span{0}), {TokenTree::ident("type", Span{0}, true)}, pairs(10, Span{0})}), 1, 0},
      {"a joint punctuation before a word ends a run",
       joined({pairs(3, Span{0}), {TokenTree::punct('&', Spacing::Joint, Span{0})}, pairs(10, Span{0})}), 1, 0},
      {"joint punctuation before punctuation stays in the run",
       joined({pairs(3, Span{0}),
               path,
               path,
               {TokenTree::punct('&', Spacing::Joint, Span{0})},
               {TokenTree::punct('&', Spacing::Alone, Span{0})},
               pairs(3, Span{0})}),
       1, 0},
      {"a string literal ends a run",
       joined({pairs(3, Span{0}), {TokenTree::literal("\"a\"", Span{0})}, pairs(10, Span{0})}), 1, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> reply = wire::encode_reply(c.output, input);
    EXPECT_EQ(count_tag(reply, Tag::Text), c.texts) << c.name;
    EXPECT_EQ(count_tag(reply, Tag::Reuse), c.reused) << c.name;
    // The dump guards what text could lose, such as joint spacing, rawness or an invisible
    // delimiter. The counts alone would not notice it.
    EXPECT_EQ(dump(wire::decode_reply(reply, input)), dump(c.output)) << c.name;
  }
}

TEST(WireReply, AnInputTreeGoesBackByOriginOnceAndIsCreatedAgainAfterThat) {
  wire::Input input = decoded(wire::encode_request(sample(), kSampleSpans));
  TokenStream output{input.trees[1], input.trees[1]};
  std::vector<std::uint8_t> reply = wire::encode_reply(output, input);
  // An origin can be used once per reply, so the second copy of the same tree is written out as an
  // ordinary literal.
  EXPECT_EQ(count_tag(reply, Tag::Reuse), 1u);
  EXPECT_EQ(count_tag(reply, Tag::Literal), 1u);
}

TEST(WireReply, MalformedTextIsAPanic) {
  wire::Input input = decoded(wire::encode_request({}, 1));
  for (std::string_view text : {"( a", "a )", "( ]", "\"s\""}) {
    // Each text is shorter than 256 bytes, so its length fits in the first byte and the other
    // three are zero. The last text is a well-formed string literal but is still refused, matching
    // the encoder, which ends a run at a string.
    std::vector<std::uint8_t> reply{static_cast<std::uint8_t>(Tag::Text), static_cast<std::uint8_t>(text.size()), 0, 0,
                                    0};
    reply.insert(reply.end(), text.begin(), text.end());
    EXPECT_THROW((void)wire::decode_reply(reply, input), shared::Panic) << text;
  }
}

TEST(WireReply, SpanOrOriginTheHostDoesNotHaveIsAPanic) {
  wire::Input input = decoded(wire::encode_request(sample(), kSampleSpans));
  // Ids stop at kSampleSpans - 1, so the count itself is the first one that is out of range.
  TokenStream bad_span{TokenTree::ident("zelk", Span{kSampleSpans})};
  EXPECT_THROW((void)wire::encode_reply(bad_span, input), shared::Panic);
  // An origin beyond the input is not trusted: the tree is sent as created.
  TokenTree foreign = TokenTree::ident("x", Span{0});
  foreign.origin = 1000;
  std::vector<std::uint8_t> reply = wire::encode_reply({foreign}, input);
  EXPECT_EQ(count_tag(reply, Tag::Reuse), 0u);
  // The bytes e8 03 00 00 are origin 1000 again. The encoder can fall back to sending the tree's
  // contents, but the decoder has only the number and must refuse it.
  std::vector<std::uint8_t> unknown_origin{static_cast<std::uint8_t>(Tag::Reuse), 0xe8, 0x03, 0, 0};
  EXPECT_THROW((void)wire::decode_reply(unknown_origin, input), shared::Panic);
}

// A reply that goes back to the library however the test ends.
struct Reply {
  ZelkReply raw;
  explicit Reply(ZelkReply r) : raw(r) {}
  // The destructor frees the buffer, so a copy would free it twice. `call` can still return a
  // Reply by value, because the object is constructed directly in the caller.
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply() { zelk_free(raw.data, raw.len); }
  std::uint32_t status() const { return raw.status; }
  std::vector<std::uint8_t> bytes() const { return {raw.data, raw.data + raw.len}; }
  // Uses the length given, as no terminator is promised. The bytes are a message only when the
  // status is a panic; otherwise they are records.
  std::string message() const { return std::string(reinterpret_cast<const char*>(raw.data), raw.len); }
};

Reply call(std::string_view name, const std::vector<std::uint8_t>& request) {
  // The name is passed with its length, so the string_view need not be terminated.
  return Reply{zelk_macros_expand(name.data(), name.size(), ZELK_HASH_SIP, request.data(), request.size())};
}

TEST(CEntry, FailuresComeBackAsMessagesOrErrorsNeverAsExceptions) {
  Reply unknown = call("zelk_bag", wire::encode_request({}, 1));
  EXPECT_EQ(unknown.status(), ZELK_STATUS_PANIC);
  EXPECT_EQ(unknown.message(), "zelk_macros: unknown macro `zelk_bag`");

  // Deep nesting is the user's error, so the status is OK and the reply is an expansion: a
  // `::core::compile_error!` call at the span of the offending group.
  Reply deep = call("zelk_map", nested(100000));
  ASSERT_EQ(deep.status(), ZELK_STATUS_OK) << deep.message();
  // The request itself cannot be decoded, being too deep, so the reply is read against an empty
  // input. That input needs 100001 span ids, as many as the request declared, for the error's span
  // to be in range.
  EXPECT_EQ(dump(wire::decode_reply(deep.bytes(), decoded(wire::encode_request({}, 100001)))), [] {
    const std::string s = std::to_string(kMaxNesting + 1);
    const std::string at = "@" + s + "#0";
    return "Punct(':' joint)" + at + " Punct(':' alone)" + at + " Ident(core)" + at + " Punct(':' joint)" + at +
           " Punct(':' alone)" + at + " Ident(compile_error)" + at + " Punct('!' alone)" + at +
           " Group({ Lit(\"delimiters nested deeper than " + std::to_string(kMaxNesting) + " levels\")" + at + " })" +
           at + "/" + s + "/" + s;
  }());

  // A valid span count followed by a lone close record.
  Reply garbage = call("zelk_set", {1, 0, 0, 0, 4});
  EXPECT_EQ(garbage.status(), ZELK_STATUS_PANIC);
  EXPECT_EQ(garbage.message(), "zelk_macros: unbalanced group in token records");
}

// `"a" => 1, "b" => 2` as the compiler would hand it over.
TokenStream two_entries() {
  // Both halves of an arrow share one span, as in the sample. The entries use spans 1 to 7, hence
  // the count of 8 given to the encoder; 0 is left for the call site.
  auto arrow = [](std::uint32_t span) {
    return TokenStream{TokenTree::punct('=', Spacing::Joint, Span{span}),
                       TokenTree::punct('>', Spacing::Alone, Span{span})};
  };
  TokenStream s{TokenTree::literal("\"a\"", Span{1})};
  for (auto& t : arrow(2)) s.push_back(t);
  s.push_back(TokenTree::literal("1", Span{3}));
  s.push_back(TokenTree::punct(',', Spacing::Alone, Span{4}));
  s.push_back(TokenTree::literal("\"b\"", Span{5}));
  for (auto& t : arrow(6)) s.push_back(t);
  s.push_back(TokenTree::literal("2", Span{7}));
  return s;
}

TEST(CEntry, ATableReusesTheUsersKeyAndValueTokens) {
  std::vector<std::uint8_t> request = wire::encode_request(two_entries(), 8);
  Reply reply = call("zelk_map", request);
  ASSERT_EQ(reply.status(), ZELK_STATUS_OK) << reply.message();
  wire::Input input = decoded(request);
  // Two keys and two values, each one of the user's trees.
  EXPECT_EQ(count_tag(reply.bytes(), Tag::Reuse), 4u);
  TokenStream out = wire::decode_reply(reply.bytes(), input);
  // Guards the range taken below, which needs four tokens for the path, and requires at least one
  // more token after it.
  ASSERT_GE(out.size(), 5u);
  EXPECT_EQ(dump(TokenStream(out.begin(), out.begin() + 4)),
            "Ident(zelk)@0#0 Punct(':' joint)@0#0 Punct(':' alone)@0#0 Ident(Map)@0#0");
}

// `n` entries as the compiler would hand them over, every token at a span of
// its own: string keys (every third one inside an invisible group, as a
// macro_rules! caller passes `$k:expr`) and values that are literals or,
// every other one, a parenthesised literal.
std::pair<TokenStream, std::uint32_t> entries_of(std::size_t n, bool map) {
  TokenStream s;
  // Numbering starts at 1 because 0 is the call site. `span` is the next free id, so at the end it
  // is also the span count. For one map entry the key takes 1, its invisible group 2 to 4, the
  // arrow 5 and 6 and the value 7, and 8 is returned.
  std::uint32_t span = 1;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) s.push_back(TokenTree::punct(',', Spacing::Alone, Span{span++}));
    TokenTree key = TokenTree::literal("\"k" + std::to_string(i) + "\"", Span{span++});
    if (i % 3 == 0) {
      std::uint32_t whole = span++;
      // The order in which arguments are evaluated is not fixed, so `span` is only read in this
      // call and advanced afterwards. Incrementing it inside the call could swap the open and
      // close ids.
      key = TokenTree::group(Delimiter::None, {key}, Span{whole}, Span{span}, Span{span + 1});
      span += 2;
    }
    s.push_back(key);
    // A set entry is only its key, without arrow or value.
    if (!map) continue;
    s.push_back(TokenTree::punct('=', Spacing::Joint, Span{span++}));
    s.push_back(TokenTree::punct('>', Spacing::Alone, Span{span++}));
    TokenTree value = TokenTree::literal(std::to_string(i) + "u32", Span{span++});
    if (i % 2 == 1) {
      std::uint32_t whole = span++;
      value = TokenTree::group(Delimiter::Parenthesis, {value}, Span{whole}, Span{span}, Span{span + 1});
      span += 2;
    }
    s.push_back(value);
  }
  return {s, span};
}

TEST(CEntry, TheReplyWrittenAsEmittedIsTheExpansionItself) {
  for (const MacroDecl& decl : kMacros) {
    // Zero covers the empty table, where no tree may be reused, and 60 gives a table big enough
    // for a text record.
    for (std::size_t n : {0u, 1u, 2u, 7u, 60u}) {
      bool map = decl.input == InputKind::Map;
      auto [trees, spans] = entries_of(n, map);
      std::vector<std::uint8_t> request = wire::encode_request(trees, spans);
      Reply reply = call(decl.name, request);
      ASSERT_EQ(reply.status(), ZELK_STATUS_OK) << reply.message();
      wire::Input input = decoded(request);
      std::string label = std::string(decl.name) + " of " + std::to_string(n);
      // Origins and spans included: the user's trees are the input's own.
      EXPECT_EQ(dump(wire::decode_reply(reply.bytes(), input)), dump(expand(decl, input.trees, Span{0}))) << label;
      // Each key and value crosses back by its origin, and nothing else does.
      EXPECT_EQ(count_tag(reply.bytes(), Tag::Reuse), map ? 2 * n : n) << label;
      // The displacement list of 60 entries is long enough to go as text.
      if (n == 60) { EXPECT_GE(count_tag(reply.bytes(), Tag::Text), 1u) << label; }
    }
  }
}

TEST(CEntry, UserErrorsAreTokensAndPanicsAreMessages) {
  // `"a" 1`: the arrow is missing, a user error spanned at the literal.
  TokenStream missing_arrow{TokenTree::literal("\"a\"", Span{1}), TokenTree::literal("1", Span{2})};
  std::vector<std::uint8_t> request = wire::encode_request(missing_arrow, 3);
  Reply error = call("zelk_map", request);
  ASSERT_EQ(error.status(), ZELK_STATUS_OK) << error.message();
  // Must follow the status check: after a panic the bytes would be message text and could not be
  // decoded as records.
  TokenStream out = wire::decode_reply(error.bytes(), decoded(request));
  EXPECT_EQ(dump(out),
            "Punct(':' joint)@2#0 Punct(':' alone)@2#0 Ident(core)@2#0 Punct(':' joint)@2#0 Punct(':' alone)@2#0 "
            "Ident(compile_error)@2#0 Punct('!' alone)@2#0 Group({ Lit(\"expected `=>`\")@2#0 })@2#0/2/2");

  // 256u8 does not fit its width: the pipeline panics, the boundary reports it.
  Reply panic = call("zelk_set", wire::encode_request({TokenTree::literal("256u8", Span{1})}, 2));
  ASSERT_EQ(panic.status(), ZELK_STATUS_PANIC);
  EXPECT_NE(panic.message().find("number too large to fit in target type"), std::string::npos) << panic.message();
}

}  // namespace
}  // namespace zelk::macros
