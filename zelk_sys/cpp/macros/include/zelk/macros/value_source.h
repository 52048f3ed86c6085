#pragma once

// The value sources of the build-time tables, checked before they are
// written: each must be exactly one expression, or the table's tuples would
// take another shape than the one the search placed (a value `1), (2, 3`
// adds an entry the hash state knows nothing of).

#include <optional>
#include <string_view>

#include "zelk/macros/token.h"

namespace zelk::macros {

// The token trees of `source` as far as their structure goes: groups,
// punctuation with its spacing, identifiers (a lifetime as a joint `'` and
// its name, as the compiler hands it over), literals, with whitespace and
// comments skipped. A literal's contents are not checked beyond where it
// ends, nor is a non-ASCII identifier's every character: the compiler reads
// the source again. Nothing when the text does not lex: an unterminated
// literal or comment, a character that starts no token, delimiters that do
// not match or nest deeper than kMaxNesting. Every tree is at Span{0}.
std::optional<TokenStream> lex_value(std::string_view source);

// Whether `source` lexes and is exactly one expression to the macros'
// parser, with nothing after it.
bool is_one_expression(std::string_view source);

}  // namespace zelk::macros
