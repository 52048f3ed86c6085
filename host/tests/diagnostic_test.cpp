/*
 * Compares whole rendered errors, spaces and final blank line included, with expected texts. Each
 * test builds a SourceFile in memory, gets a byte range from find, from literal offsets or from
 * the lexer, and passes it to one of the render_error overloads. Most range tests share kLines, so
 * adding or removing a line there shifts the line numbers they expect.
 */
#include "zelk/host/diagnostic.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk::host {
namespace {

// The range runs from the start of `first` to just past the nearest `last`. The search for `last`
// begins at the start of `first`, not after it, so the same string given twice selects that one
// token. Both strings must occur, since npos is not checked before the casts.
ByteRange find(const SourceFile& f, std::string_view first, std::string_view last, std::size_t from = 0) {
  auto b = f.text().find(first, from);
  auto e = f.text().find(last, b) + last.size();
  return ByteRange{static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(e)};
}

// The expected texts are rustc's own rendering of the same source ranges
// (taken from its output for type errors there, minus their labels).
const char* const kLines =
    "fn main() {\n"
    "    let _y: u8 = (\n"
    "        0,\n        1,\n        2,\n        3,\n        4,\n        5,\n        6,\n        7,\n"
    "        8,\n        9,\n        10,\n        11,\n        12,\n        13,\n        14,\n        15,\n"
    "        16,\n        17,\n        18,\n        19,\n"
    "    );\n"
    "    let _z: u8 =\n"
    "    (1,\n"
    "     2\n"
    "    );\n"
    "    let _w: u8 = (1,\n"
    "  2);\n"
    "\tlet _t: u8 = \"tab\";\n"
    "}\n";

TEST(Diagnostic, OneLineWithTabsExpanded) {
  SourceFile f("b.rs", kLines);
  // The tab counts as one character in the location, giving column 15, but prints as four spaces,
  // so the carets start under display column 18.
  EXPECT_EQ(render_error(f, "mismatched types", find(f, "\"tab\"", "\"tab\"")),
            "error: mismatched types\n"
            "  --> b.rs:30:15\n"
            "   |\n"
            "30 |     let _t: u8 = \"tab\";\n"
            "   |                  ^^^^^\n"
            "\n");
}

TEST(Diagnostic, SeveralLinesStartingMidLine) {
  SourceFile f("b.rs", kLines);
  EXPECT_EQ(render_error(f, "m", find(f, "(1,\n  2", ")")),
            "error: m\n"
            "  --> b.rs:28:18\n"
            "   |\n"
            "28 |       let _w: u8 = (1,\n"
            "   |  __________________^\n"
            "29 | |   2);\n"
            "   | |____^\n"
            "\n");
}

TEST(Diagnostic, SeveralLinesStartingAtTheIndentation) {
  SourceFile f("b.rs", kLines);
  // Only indentation precedes this start, so a slash in the margin marks it and no extra row is
  // drawn.
  EXPECT_EQ(render_error(f, "m", find(f, "(1,\n     2", ")")),
            "error: m\n"
            "  --> b.rs:25:5\n"
            "   |\n"
            "25 | /     (1,\n"
            "26 | |      2\n"
            "27 | |     );\n"
            "   | |_____^\n"
            "\n");
}

TEST(Diagnostic, LongRangesElideTheirMiddle) {
  SourceFile f("b.rs", kLines);
  EXPECT_EQ(render_error(f, "m", find(f, "(\n", "    )")),
            "error: m\n"
            "  --> b.rs:2:18\n"
            "   |\n"
            " 2 |       let _y: u8 = (\n"
            "   |  __________________^\n"
            " 3 | |         0,\n"
            " 4 | |         1,\n"
            " 5 | |         2,\n"
            "...  |\n"
            "22 | |         19,\n"
            "23 | |     );\n"
            "   | |_____^\n"
            "\n");
}

TEST(Diagnostic, EmptyRangesAndCharacterColumns) {
  SourceFile f("m.rs", "\"é\" =>");
  // The text has 7 bytes but 6 characters, as é takes two bytes, so its end is column 7. An empty
  // range still gets one caret.
  EXPECT_EQ(render_error(f, "expected an expression", ByteRange{f.size(), f.size()}),
            "error: expected an expression\n --> m.rs:1:7\n  |\n1 | \"é\" =>\n  |       ^\n\n");
  EXPECT_EQ(render_error(f, "x", ByteRange{0, 4}), "error: x\n --> m.rs:1:1\n  |\n1 | \"é\" =>\n  | ^^^\n\n");
}

// rustc counts wide characters as two columns and combining marks as none
// under the line (the --> column counts characters), and shows control
// characters as their visible symbols.
TEST(Diagnostic, DisplayWidthsOfCharacters) {
  SourceFile f("w.rs", "\"日本\" => 1, \"e\u0301x\" => 2,\n\x01 \"a\" => 3,");
  // Eleven characters precede the key, hence column 12, but the two wide ones make that 13 display
  // columns. The carets number four because the combining accent adds none.
  EXPECT_EQ(render_error(f, "duplicate key", find(f, "\"e", "x\"")),
            "error: duplicate key\n --> w.rs:1:12\n  |\n"
            "1 | \"日本\" => 1, \"e\u0301x\" => 2,\n"
            "  |              ^^^^\n\n");
  EXPECT_EQ(render_error(f, "m", find(f, "\"a\"", "\"a\"")),
            "error: m\n --> w.rs:2:3\n  |\n2 | \u2401 \"a\" => 3,\n  |   ^^^\n\n");
}

// rustc's own rendering of this lexical error, byte for byte (but the code).
TEST(Diagnostic, UnterminatedStringToTheEndOfTheFile) {
  SourceFile f("e.rs", "fn main() {\n    let x = \"abc;\n}\n");
  SpanTable spans;
  LexResult r = lex(f, ByteRange{0, f.size()}, spans);
  ASSERT_FALSE(r.ok());
  // The range includes the final newline, so the last caret falls one column past the brace.
  EXPECT_EQ(render_error(f, r.error()),
            "error: unterminated double quote string\n"
            " --> e.rs:2:13\n"
            "  |\n"
            "2 |       let x = \"abc;\n"
            "  |  _____________^\n"
            "3 | | }\n"
            "  | |__^\n"
            "\n");
}

TEST(Diagnostic, MacroErrorsAndLexErrors) {
  SourceFile f("m.rs", "\"a\" => 1,\n\"a\" => 2,\n");
  SpanTable spans;
  macros::Span key = spans.add({10, 13}), one = spans.add({17, 18});
  macros::MacroError error{{{"duplicate key", key, key}, {"over two", key, one}}};
  // The second error joins its two spans, 10 to 18, into eight carets.
  EXPECT_EQ(render_error(f, spans, error),
            "error: duplicate key\n --> m.rs:2:1\n  |\n2 | \"a\" => 2,\n  | ^^^\n\n"
            "error: over two\n --> m.rs:2:1\n  |\n2 | \"a\" => 2,\n  | ^^^^^^^^\n\n");
  EXPECT_EQ(render_error(f, LexError{"unterminated double quote string", {10, f.size()}}),
            "error: unterminated double quote string\n --> m.rs:2:1\n  |\n2 | \"a\" => 2,\n  | ^^^^^^^^^^\n\n");
}

}  // namespace
}  // namespace zelk::host
