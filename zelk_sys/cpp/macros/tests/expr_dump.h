#pragma once

// A compact canonical text of expression trees and token ranges, so that a
// parser test is one readable line: `Binary(+, Lit(1), Unary(-, Path(x)))`.

#include <cstdint>
#include <string>

#include "zelk/macros/expr.h"
#include "zelk/macros/token.h"

namespace zelk::macros {

// The trees [begin, end) as text: words separated by a space, punctuation
// glued, groups with their delimiters, invisible groups as «..».
std::string tokens_text(const TokenStream& stream, std::uint32_t begin, std::uint32_t end);

// The tree: Kind(details, children...). Literals, paths, macros and cast
// types print their tokens; labels print as 'a; outer attributes as a
// leading #. Trees deeper than a few hundred levels print "..." below that.
std::string dump(const Expr& expr);

}  // namespace zelk::macros
