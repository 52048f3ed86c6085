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
// C entry point, over every form of host/tests/nesting_forms.h: the deepest
// form (a block in an `if` branch, then `while` and `for` bodies) takes 4,640
// bytes a level as the crate's build compiles the parser (-O1, merged
// units), 4,030 at -O1 in the CMake build and 6,860 at -O0 (2,830, 2,500 and
// 4,130 for parentheses; 860 for prefix operators). So 256 levels take at
// most 1.2 MiB (1.7 MiB unoptimised): a host that runs proc macros on a
// thread with std's default 2 MiB stack keeps 0.8 MiB to spare, and rustc's
// usual 8 MiB thread far more. The tests run every form at the limit on a
// 2 MiB thread (host/tests/nesting_test.cpp, and through rustc with proc
// macros on a thread of their own in tests/e2e).
inline constexpr std::uint32_t kMaxNesting = 256;

}  // namespace zelk::macros
