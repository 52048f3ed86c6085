#include "zelk/host/source.h"

#include <gtest/gtest.h>

#include <string>

#include "zelk/host/span_table.h"

namespace zelk::host {
namespace {

TEST(SourceFile, LinesAndColumnsAsTheCompilerCountsThem) {
  SourceFile f("a.rs", "ab\n\té→x\r\n\nlast");
  EXPECT_EQ(f.line_count(), 4u);
  struct Case {
    std::uint32_t offset;
    LineColumn at;
  };
  const Case cases[] = {
      {0, {1, 1}},    {2, {1, 3}},                                             // the newline ends line 1
      {3, {2, 1}},    {4, {2, 2}},                                             // a tab is one column
      {5, {2, 2}},                                                             // inside `é`: its column
      {6, {2, 3}},    {9, {2, 4}},                                             // `→` is 3 bytes, one column
      {10, {2, 5}},   {11, {2, 6}}, {12, {3, 1}}, {13, {4, 1}}, {17, {4, 5}},  // the end of the text
      {1000, {4, 5}},                                                          // clamped
  };
  for (const Case& c : cases) EXPECT_EQ(f.location(c.offset), c.at) << "offset " << c.offset;
  EXPECT_EQ(f.line_text(1), "ab");
  EXPECT_EQ(f.line_text(2), "\té→x");  // without the "\r\n"
  EXPECT_EQ(f.line_text(3), "");
  EXPECT_EQ(f.line_text(4), "last");
  EXPECT_EQ(f.line_text(5), "");
  EXPECT_EQ(f.line_start(4), 13u);
  EXPECT_EQ(f.line_start(9), f.size());
}

TEST(SourceFile, TrailingNewlineAddsNoLine) {
  EXPECT_EQ(SourceFile("a", "x\n").line_count(), 1u);
  EXPECT_EQ(SourceFile("a", "").line_count(), 1u);
  EXPECT_EQ(SourceFile("a", "").location(0), (LineColumn{1, 1}));
  EXPECT_EQ(SourceFile("a", "x\n").location(2), (LineColumn{1, 3}));
}

// Lines long enough to be scanned by words, with a two-byte character at
// every position of the word it falls in, and lines of ASCII only around
// them: every offset gets the column a character count gives.
TEST(SourceFile, ColumnsOnLongLinesWithAndWithoutNonAscii) {
  std::string text;
  for (int at = 0; at < 20; ++at) {
    text += std::string(static_cast<std::size_t>(at), 'a') + "\u00e9" + std::string(11, 'b') + "\n";
    text += std::string(static_cast<std::size_t>(at + 3), 'c') + "\n";
  }
  SourceFile f("a", text);
  EXPECT_EQ(f.line_count(), 40u);
  std::uint32_t line = 1, column = 1;
  for (std::uint32_t offset = 0; offset < text.size(); ++offset) {
    const auto byte = static_cast<unsigned char>(text[offset]);
    // The second byte of é has the column of the character it is in.
    const std::uint32_t expected = (byte & 0xC0) == 0x80 ? column - 1 : column;
    EXPECT_EQ(f.location(offset), (LineColumn{line, expected})) << "offset " << offset;
    if (byte == '\n') {
      ++line;
      column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      ++column;
    }
  }
}

TEST(SpanTable, IdsAndTheCallSite) {
  SpanTable t;
  t.set_call_site({0, 10});
  macros::Span a = t.add({2, 3}), b = t.add({5, 8});
  EXPECT_EQ(a.id, 1u);
  EXPECT_EQ(b.id, 2u);
  EXPECT_EQ(t.range(b), (ByteRange{5, 8}));
  EXPECT_EQ(t.join(a, b), (ByteRange{2, 8}));
  EXPECT_EQ(t.join(b, a), (ByteRange{5, 8}));  // an end before the start: the start alone
  EXPECT_EQ(t.range(macros::Span{99}), (ByteRange{0, 10}));
}

}  // namespace
}  // namespace zelk::host
