#pragma once

// A compact canonical text of expression trees, so that a parser test is one
// readable line: `Binary(+, Lit(1), Unary(-, Path(x)))`. Token ranges print
// through test_support::token_text in its compact layout (tokens_text).

#include <cstdint>
#include <string>

#include "zelk/macros/expr.h"
#include "zelk/macros/token.h"
#include "zelk/test_support/token_text.h"

namespace zelk::macros {

// The tree: Kind(details, children...). Literals, paths, macros and cast
// types print their tokens; labels print as 'a; outer attributes as a
// leading #. Trees deeper than a few hundred levels print "..." below that.
std::string dump(const Expr& expr);

// The trees [begin, end) as the parser tests print them: like source, a
// space only between two words.
inline std::string tokens_text(const TokenStream& stream, std::uint32_t begin, std::uint32_t end) {
  return test_support::token_text(stream, begin, end, {.layout = test_support::Layout::Compact});
}

}  // namespace zelk::macros
