#pragma once

// How deeply the input of one macro call may nest. One bound for every
// recursion over the input (the grammar's, and the destruction and
// comparison of token trees), the same in the compiler's host (checked where
// the C ABI decodes the request), in the stand-in host's lexer and in the
// parser, so that both hosts accept and refuse the same calls.

#include <cstdint>

namespace zelk::macros {

// Counted once per syntactic level, never once per function of the parser:
// - delimited groups inside the call's own delimiters, which do not count;
// - in the grammar, one level per expression, pattern or type nested in
//   another: the operand of a prefix operator, a parenthesised or block
//   expression, a closure body, an `else if`, a generic argument, ...; the
//   key or value expression itself is not nested.
// The deepest form costs STACK_PER_LEVEL bytes of stack per level (see
// bench/nesting_stack.cpp), so the limit needs LIMIT_STACK of the 8 MiB of
// the compiler thread that runs proc macros.
inline constexpr std::uint32_t kMaxNesting = 256;

}  // namespace zelk::macros
