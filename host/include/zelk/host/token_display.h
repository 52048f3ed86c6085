#pragma once

// Printing an expansion: as Rust source text, spaced the way the compiler's
// proc_macro::TokenStream Display spaces tokens, and as a one-token-a-line
// listing with spacing and source ranges for golden files.

#include <string>

#include "zelk/host/source.h"
#include "zelk/host/span_table.h"
#include "zelk/macros/token.h"

namespace zelk::host {

// The compiler's rules, edition 2021: joint punctuation is glued into one
// operator as the compiler glues it ("::", "=>", "..="), nothing follows a
// joint token, and a space stands between two tokens except in `x.y`, `a,`,
// `a;`, `f(`, `m!`, `#[`, `$x`. Unlike the compiler's printer this never
// breaks long lines: the whole stream is one line.
std::string display_tokens(const macros::TokenStream& stream);

// One line a token, nested groups indented by two spaces:
//   ident zelk 1:1-3:2
//   punct : joint 1:1-3:2
//   literal 7u64 1:1-3:2
//   open { 1:1-3:2 whole 1:1-3:2
//   close } 1:1-3:2
// Spans are printed as start line:column-end line:column of their range.
std::string list_tokens(const macros::TokenStream& stream, const SourceFile& source, const SpanTable& spans);

}  // namespace zelk::host
