#pragma once

// Errors rendered the way rustc prints them:
//
//   error: duplicate key
//    --> main.rs:3:5
//     |
//   3 |     "a" => 2,
//     |     ^^^
//
// A range over several lines is drawn as rustc draws one: a line from the
// start column down the gutter to the end column, long middles elided.
// Columns under the source line are display columns as rustc counts them
// (a tab is four, wide CJK characters two, combining marks none); the
// column after `-->` counts characters.

#include <string>
#include <string_view>

#include "zelk/host/lexer.h"
#include "zelk/host/source.h"
#include "zelk/host/span_table.h"
#include "zelk/macros/error.h"

namespace zelk::host {

// One error with its range: "error: <message>", the location of the range's
// start, and the source lines with carets under the range (an empty range
// gets one caret). Ends with an empty line, as rustc separates diagnostics.
std::string render_error(const SourceFile& source, std::string_view message, ByteRange range);

// Every message of a MacroError, each over its start span to its end span.
std::string render_error(const SourceFile& source, const SpanTable& spans, const macros::MacroError& error);

// A lexical error.
std::string render_error(const SourceFile& source, const LexError& error);

// For tests and tools: lexes `text` (file name `name`) as a macro input.
// A lexical error throws std::invalid_argument with the rendered diagnostic.
LexedInput lex_input(std::string text, std::string name = "<input>");

}  // namespace zelk::host
