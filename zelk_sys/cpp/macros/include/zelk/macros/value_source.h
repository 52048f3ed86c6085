#pragma once

// The value sources of the build-time tables, checked before they are
// written: each must be exactly one expression, or the table's tuples would
// take another shape than the one the search placed (a value `1), (2, 3`
// adds an entry the hash state knows nothing of).
//
// Comments are the user's and are written as they stand: a block comment
// anywhere, a line comment too, the table's text ending the value's line
// where its last line is a comment (see ends_in_line_comment). A doc
// comment is no comment to the compiler but an attribute, which documents
// nothing in a value: before the value it is a warning (unused_doc_comments),
// after it or between its operands an error. A value holding one is
// refused.

#include <cstdint>
#include <optional>
#include <string_view>

#include "zelk/macros/token.h"

namespace zelk::macros {

// The token trees of `source` as far as their structure goes: groups,
// punctuation with its spacing, identifiers (a lifetime as a joint `'` and
// its name, as the compiler hands it over), literals, with whitespace and
// comments skipped and a doc comment as its `#[doc = "..."]` (its text with
// every non-ASCII character escaped). A literal's contents are not checked
// beyond where it ends, nor is a non-ASCII identifier's every character:
// the compiler reads the source again. Nothing when the text does not lex:
// an unterminated literal or comment, a character that starts no token, a
// number without digits (`0x`, `1e`, `1e-f32`) or a float in another base
// than ten, a bare CR in a doc comment, delimiters that do not match or
// nest deeper than kMaxNesting. Every tree is at Span{0}.
std::optional<TokenStream> lex_value(std::string_view source);

// What the check of a value source finds (its number is the build-time
// call's reply byte, table_abi.h).
enum class ValueCheck : std::uint8_t {
  OneExpression = 0,
  // Empty, more than one expression, or no tokens at all.
  NotOneExpression = 1,
  // Nested deeper than kMaxNesting levels: delimiters, or expressions in
  // expressions (the macros' limit). Rust itself would take it.
  TooDeep = 2,
  // One doc comment or more (outside literals), which the table could not
  // hold without a warning or an error.
  DocComment = 3,
};

// Whether `source` lexes and is exactly one expression to the macros'
// parser, with nothing after it, and why not.
ValueCheck check_value(std::string_view source);
bool is_one_expression(std::string_view source);

// Whether the last line of `source` ends in a line comment, which would
// swallow what the table writes after the value on that line.
bool ends_in_line_comment(std::string_view source);

}  // namespace zelk::macros
