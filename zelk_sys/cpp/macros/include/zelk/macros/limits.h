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
// Stack, measured by bench/nesting_stack.cpp for one whole call through the
// C entry point: the deepest form (nested `match` arms) takes 3,920 bytes a
// level at -O1, as the crate's build compiles the parser (3,040 for
// parentheses, 850 for prefix operators); 2,980 at -O3 and 7,330 at -O0. So
// 512 levels take 2 MiB (3.7 MiB unoptimised) of the 8 MiB of the compiler
// thread that runs proc macros. rustc itself needs 5 to 6 MiB of that stack
// to compile such values 512 levels deep, so deeper input would soon stop at
// rustc's own limit.
inline constexpr std::uint32_t kMaxNesting = 512;

}  // namespace zelk::macros
