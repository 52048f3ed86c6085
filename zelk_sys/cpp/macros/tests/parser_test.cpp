// The expression parser, one row per case: the source of a macro input, the
// tree of the first expression read from it and the tokens left after it.

#include "zelk/macros/parser.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "expr_dump.h"
#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"
#include "zelk/test_support/positions.h"

namespace zelk::macros {
namespace {

// "dump | remaining tokens", or "error: message @ start-end".
std::string parse_one(std::string source) {
  // Reads one expression and stops, leaving whatever follows it for the second half of the result.
  // The parser works on `in.stream` in place, as the pointer arithmetic below shows, so `in` has
  // to outlive it and must not change meanwhile.
  host::LexedInput in = host::lex_input(std::move(source));
  Parser parser(in.stream, host::SpanTable::kCallSite);
  Result<Expr> e = parser.parse_expr();
  if (!e) {
    // Only the first message is compared. `at(0)` throws on an error without messages, so such an
    // error fails the test instead of reading past the vector.
    const ErrorMessage& m = e.error().messages.at(0);
    return "error: " + m.text + " @ " + test_support::span_text(in, m.start, m.end);
  }
  // `peek()` points into the stream's storage, so its distance from `data()` is the index of the
  // next unread token. At the end `peek()` is null and the subtraction would mean nothing, hence
  // the separate branch that takes the stream's size.
  const auto pos = static_cast<std::uint32_t>(
      parser.at_end() ? in.stream.size() : static_cast<std::size_t>(parser.peek() - in.stream.data()));
  // This runs for each row that parses, so the tables also check the recorded range without naming
  // it. It does not stop the row: the tree is still compared.
  EXPECT_EQ(e->end, pos) << "the expression's range must end where reading stopped";
  std::string out = dump(*e);
  // The separator appears only when tokens are left, so a row without ` | ` also asserts that the
  // whole input was consumed. `5i8, 6` gives `Lit(5i8) | ,6`, while `(5i8)` gives the tree alone.
  if (pos < in.stream.size()) out += " | " + tokens_text(in.stream, pos, static_cast<std::uint32_t>(in.stream.size()));
  return out;
}

struct Row {
  const char* source;
  const char* expected;
};

void check_rows(const std::vector<Row>& rows) {
  // A failed row does not end the loop, so one run reports each wrong row together with its
  // source.
  for (const Row& row : rows) EXPECT_EQ(parse_one(row.source), row.expected) << "source: " << row.source;
}

// A minus is an operator and not part of a literal read from source: `-128i8` is a Unary over
// `128i8`, a value that would not fit `i8` by itself. The dot after a number depends on what
// follows: `1.max(2)` calls a method on `1`, whereas `1. => 2` has the float `1.`. The trailing
// comma is what makes `(5i8,)` a Tuple where `(5i8)` is a Paren.
TEST(ParserTest, LiteralsAndWhereTheyEnd) {
  check_rows({
      {"\"word\" => 12345u32,", "Lit(\"word\") | =>12345u32,"},
      {"5i8, 6", "Lit(5i8) | ,6"},
      {"true => 1", "Lit(true) | =>1"},
      {"b'a'", "Lit(b'a')"},
      {"r#\"x\"# => 1", "Lit(r#\"x\"#) | =>1"},
      {"1.max(2)", "MethodCall(Lit(1), max, Lit(2))"},
      {"1. => 2", "Lit(1.) | =>2"},
      {"-128i8 => 0", "Unary(-, Lit(128i8)) | =>0"},
      {"- -5i8", "Unary(-, Unary(-, Lit(5i8)))"},
      {"--5i8", "Unary(-, Unary(-, Lit(5i8)))"},
      {"!true", "Unary(!, Lit(true))"},
      {"*b\"ab\"", "Unary(*, Lit(b\"ab\"))"},
      {"&b\"ab\"", "Reference(Lit(b\"ab\"))"},
      {"[1, 2u8, 0x03]", "Array(Lit(1), Lit(2u8), Lit(0x03))"},
      {"[]", "Array()"},
      {"[0u8; 4]", "Repeat(Lit(0u8), Lit(4))"},
      {"(5i8)", "Paren(Lit(5i8))"},
      {"(5i8,)", "Tuple(Lit(5i8))"},
      {"()", "Tuple()"},
      {"(1, \"a\", [])", "Tuple(Lit(1), Lit(\"a\"), Array())"},
  });
}

// `-x.y as u8 * 2` shows four strengths at once: the field access binds first, then the minus,
// then the cast, then the product. In `Vec<Vec<u8>>=> v` the run `>>=>` has to be taken apart
// character by character, two `>` closing the types and `=>` staying unread. `raw` acts as a
// keyword in `&raw const x`, but is a plain path in `&raw`.
TEST(ParserTest, OperatorsByPrecedenceAndAssociativity) {
  check_rows({
      {"1 + 2 * 3", "Binary(+, Lit(1), Binary(*, Lit(2), Lit(3)))"},
      {"1 - 2 - 3", "Binary(-, Binary(-, Lit(1), Lit(2)), Lit(3))"},
      {"a = b = c", "Assign(Path(a), Assign(Path(b), Path(c)))"},
      {"a += b -= 1", "Binary(+=, Path(a), Binary(-=, Path(b), Lit(1)))"},
      {"a <<= 1 >> 2", "Binary(<<=, Path(a), Binary(>>, Lit(1), Lit(2)))"},
      {"a || b && c", "Binary(||, Path(a), Binary(&&, Path(b), Path(c)))"},
      {"a == b && c != d", "Binary(&&, Binary(==, Path(a), Path(b)), Binary(!=, Path(c), Path(d)))"},
      {"a | b ^ c & d", "Binary(|, Path(a), Binary(^, Path(b), Binary(&, Path(c), Path(d))))"},
      {"a < b << 2", "Binary(<, Path(a), Binary(<<, Path(b), Lit(2)))"},
      {"a & &b", "Binary(&, Path(a), Reference(Path(b)))"},
      {"a && &&b", "Binary(&&, Path(a), Reference(Reference(Path(b))))"},
      {"-x.y as u8 * 2", "Binary(*, Cast(Unary(-, Field(Path(x), y)), u8), Lit(2))"},
      {"x as u8 as u16", "Cast(Cast(Path(x), u8), u16)"},
      {"x as u8 + 1", "Binary(+, Cast(Path(x), u8), Lit(1))"},
      {"x as Foo<A, B> => v", "Cast(Path(x), Foo<A,B>) | =>v"},
      {"x as Vec<Vec<u8>>=> v", "Cast(Path(x), Vec<Vec<u8>>) | =>v"},
      {"x as <T as Tr<A, B>>::Out, 1", "Cast(Path(x), <T as Tr<A,B>>::Out) | ,1"},
      {"x as &'static [u8; 2]", "Cast(Path(x), &'static[u8;2])"},
      {"x as fn(u8) -> u8 + 1", "Binary(+, Cast(Path(x), fn(u8)->u8), Lit(1))"},
      {"*a = !b", "Assign(Unary(*, Path(a)), Unary(!, Path(b)))"},
      {"&mut x", "Reference(Path(x))"},
      {"&raw const x", "RawAddr(Path(x))"},
      {"&raw", "Reference(Path(raw))"},
  });
}

// Two punctuation characters form one operator only when nothing separates them. In `a = > b` the
// lone `=` is an assignment, so its right side begins at `>` and the error lands on column 5,
// while `a=>b` ends the expression after `a`. Ranges do not chain on the left: `1..2..3` stops
// before the second `..`, yet `&..5..6` goes on, because there the finished reference is the lower
// bound of a new range.
TEST(ParserTest, ArrowsEqualsAndRangesToldApartByJointness) {
  check_rows({
      {"a == b => c", "Binary(==, Path(a), Path(b)) | =>c"},
      {"a = > b", "error: expected an expression @ 1:5-1:6"},
      {"a=>b", "Path(a) | =>b"},
      {"a >= b => c", "Binary(>=, Path(a), Path(b)) | =>c"},
      {"a <= b", "Binary(<=, Path(a), Path(b))"},
      {"a - > b", "error: expected an expression @ 1:5-1:6"},
      {"a -> b", "Path(a) | ->b"},
      {"1..2", "Range(Lit(1), .., Lit(2))"},
      {"1..=2 => x", "Range(Lit(1), ..=, Lit(2)) | =>x"},
      {"1.. => x", "Range(Lit(1), ..) | =>x"},
      {"..2", "Range(.., Lit(2))"},
      {"..", "Range(..)"},
      {"..=", "error: unexpected end of input, expected the upper bound of the inclusive range @ 1:1-1:4"},
      {"1...2", "error: unexpected `...`: use `..` or `..=` for a range @ 1:2-1:3"},
      {"1. .2", "Field(Lit(1.), 2)"},
      {"1..2..3", "Range(Lit(1), .., Lit(2)) | ..3"},
      {"a = 1..2 + 3", "Assign(Path(a), Range(Lit(1), .., Binary(+, Lit(2), Lit(3))))"},
      {"..a || b", "Range(.., Binary(||, Path(a), Path(b)))"},
      {"a..b = c", "Range(Path(a), .., Path(b)) | =c"},
      {"x + ..y", "Binary(+, Path(x), Range(.., Path(y)))"},
      // A prefix operator's operand may be a range without a lower bound,
      // which takes the operators above it: `&..5 + 3` is `&(..(5 + 3))`.
      {"&..=5 => 1", "Reference(Range(..=, Lit(5))) | =>1"},
      {"&.. => 1", "Reference(Range(..)) | =>1"},
      {"&..7, 8", "Reference(Range(.., Lit(7))) | ,8"},
      {"&mut ..", "Reference(Range(..))"},
      {"&raw const ..", "RawAddr(Range(..))"},
      {"-..=x", "Unary(-, Range(..=, Path(x)))"},
      {"!..", "Unary(!, Range(..))"},
      {"*..2", "Unary(*, Range(.., Lit(2)))"},
      {"&..5 + 3", "Reference(Range(.., Binary(+, Lit(5), Lit(3))))"},
      {"&&..3", "Reference(Reference(Range(.., Lit(3))))"},
      {"&..5..6", "Range(Reference(Range(.., Lit(5))), .., Lit(6))"},
      {"&..=", "error: unexpected end of input, expected the upper bound of the inclusive range @ 1:1-1:5"},
      {"-...2", "error: unexpected `...`: use `..` or `..=` for a range @ 1:2-1:3"},
      {"#[a] ..5", "error: attributes are not allowed on range expressions starting with `..` @ 1:6-1:7"},
  });
}

// The error marks the second comparison, not the first: in `a + 1 >= b - 1 != c` that is `!=` at
// columns 16 to 18. Arithmetic in between does not hide the chain, but parentheses or a `&&`
// between the two comparisons make them separate expressions.
TEST(ParserTest, ComparisonsDoNotChain) {
  check_rows({
      {"a < b < c", "error: comparison operators cannot be chained @ 1:7-1:8"},
      {"a == b == c", "error: comparison operators cannot be chained @ 1:8-1:10"},
      {"a < b > c => 1", "error: comparison operators cannot be chained @ 1:7-1:8"},
      {"a + 1 >= b - 1 != c", "error: comparison operators cannot be chained @ 1:16-1:18"},
      {"(a < b) < c", "Binary(<, Paren(Binary(<, Path(a), Path(b))), Path(c))"},
      {"a < b && c > d", "Binary(&&, Binary(<, Path(a), Path(b)), Binary(>, Path(c), Path(d)))"},
  });
}

// In `x.0.1` the characters `0.1` have the shape of a float literal, yet they must come out as two
// tuple indices, just as in the spaced `x.0 .1`. A suffix as in `0u8` rules the literal out as an
// index. The argument list takes one trailing comma, so `f(a, b,)` is fine and the second comma of
// `f(a,,)` is the error.
TEST(ParserTest, PostfixForms) {
  check_rows({
      {"x.0.1", "Field(Field(Path(x), 0), 1)"},
      {"x.0.1.2", "Field(Field(Field(Path(x), 0), 1), 2)"},
      {"x.0 .1", "Field(Field(Path(x), 0), 1)"},
      {"x.0u8", "error: expected a field name, a tuple index or a method call after `.` @ 1:3-1:6"},
      {"f(a, b,)(c)[0]?", "Try(Index(Call(Call(Path(f), Path(a), Path(b)), Path(c)), Lit(0)))"},
      {"a.f::<C, D>(b).await?.g", "Field(Try(Await(MethodCall(Path(a), f, Path(b)))), g)"},
      {"a.f::<C>", "error: unexpected end of input, expected `(` after the method's generic arguments @ 1:1-1:9"},
      {"r#type.r#match", "Field(Path(r#type), match)"},
      {"x.await", "Await(Path(x))"},
      {"f(a b)", "error: expected `,` or `)` @ 1:5-1:6"},
      {"f(a,,)", "error: expected an expression @ 1:5-1:6"},
  });
}

// After a path in an expression a bare `<` is a comparison, as in `a::b < c`; generic arguments
// need `::<`. The dump of a struct literal shows the values and not the field names, so the
// shorthand `b` appears as `Path(b)`. The leading `#` marks a node with attributes: in `#[a] #[b]
// x + 1` they belong to `x`, not to the sum.
TEST(ParserTest, PathsStructsAndMacros) {
  check_rows({
      {"<T as Tr<A, B>>::f::<C, D>()", "Call(Path(<T as Tr<A,B>>::f::<C,D>))"},
      {"<[u8]>::len(x)", "Call(Path(<[u8]>::len), Path(x))"},
      {"::std::i8::MAX => 1", "Path(::std::i8::MAX) | =>1"},
      {"Vec::<u8>::new()", "Call(Path(Vec::<u8>::new))"},
      {"a::b < c", "Binary(<, Path(a::b), Path(c))"},
      {"self::X", "Path(self::X)"},
      {"S { a: 1, b, ..base } => 2", "Struct(S, Lit(1), Path(b), ..Path(base)) | =>2"},
      {"S { 0: x, }", "Struct(S, Path(x))"},
      {"S { .. }", "Struct(S)"},
      {"a::S::<T> {}", "Struct(a::S::<T>)"},
      {"S { a: 1 b: 2 }", "error: expected `,` or `}` @ 1:10-1:11"},
      {"vec![1, 2] => x", "Macro(vec![1,2]) | =>x"},
      {"m!{a b c}.len()", "MethodCall(Macro(m!{a b c}), len)"},
      {"std::concat!(\"a\", \"b\")", "Macro(std::concat!(\"a\",\"b\"))"},
      {"m! x", "error: expected `(`, `[` or `{` after the macro's `!` @ 1:4-1:5"},
      {"a != b", "Binary(!=, Path(a), Path(b))"},
      {"#[cfg(x)] 1u8 => 2", "#Lit(1u8) | =>2"},
      {"#[a] #[b] x + 1", "Binary(+, #Path(x), Lit(1))"},
      {"# x", "error: expected `[` after `#` @ 1:3-1:4"},
  });
}

// The dump keeps only a closure's body, so parameters, types, `move` and `async` are tested by the
// body starting at the right token. A body without a return type takes the operators after it, as
// in `a.len() + b`. With `-> u8` the body is just the block, so in `|x| -> u8 { x } + 1` the sum
// has the closure as its left operand.
TEST(ParserTest, ClosuresWithPatternsAndTypes) {
  check_rows({
      {"|a: Vec<u8>, (b, c)| a.len() + b => 1", "Closure(Binary(+, MethodCall(Path(a), len), Path(b))) | =>1"},
      {"|| 1, 2", "Closure(Lit(1)) | ,2"},
      {"| | 1", "Closure(Lit(1))"},
      {"move |x| x", "Closure(Path(x))"},
      {"async move |x| x", "Closure(Path(x))"},
      {"|x| -> u8 { x } + 1", "Binary(+, Closure(Block(Path(x))), Lit(1))"},
      {"|| -> impl Tr + 'a {} => 1", "Closure(Block()) | =>1"},
      {"|x| -> impl Fn() + Send + 'static { x }", "Closure(Block(Path(x)))"},
      {"|x| -> u8 x", "error: expected `{`: a closure with a return type has a block as its body @ 1:11-1:12"},
      {"|&(a, ref mut b): &(u8, u8), [c, .., d]: [u8; 3], S { e, f: _ , .. }: S| 0", "Closure(Lit(0))"},
      {"|a| |b| a + b", "Closure(Closure(Binary(+, Path(a), Path(b))))"},
      {"|x: impl Fn(u8) -> u8 + Send, y: &dyn for<'a> Tr<'a>| 0", "Closure(Lit(0))"},
      {"|a, b c| 0", "error: expected `,` or `|` in the closure's parameters @ 1:7-1:8"},
      {"|a", "error: unexpected end of input, expected `,` or `|` in the closure's parameters @ 1:1-1:3"},
  });
}

// Patterns and match guards leave no trace in the dump: `2..=5 if c => { b }` shows up as
// `Block(Path(b))`. In `if x == S {} {} else { 1 }` the first braces are the body and not a
// literal of `S`, so the second pair is left unread. A match arm whose body is a block needs no
// comma after it, unlike the arm `1 => 2`, where the following `3` is an error.
TEST(ParserTest, BlocksAndControlFlow) {
  check_rows({
      {"if x {} => 1", "If(Path(x), Block()) | =>1"},
      {"if x == S {} {} else { 1 }", "If(Binary(==, Path(x), Path(S)), Block()) | {}else{1}"},
      {"if a { 1 } else if b { 2 } else { 3 }",
       "If(Path(a), Block(Lit(1)), If(Path(b), Block(Lit(2)), Block(Lit(3))))"},
      {"if let Some(x) | None = y && z { x }", "If(Binary(&&, Let(Path(y)), Path(z)), Block(Path(x)))"},
      {"while let [a, ..] = s { }", "While(Let(Path(s)), Block())"},
      {"match x { 0 | 1 => a, 2..=5 if c => { b } _ => S { a: 1 } }",
       "Match(Path(x), Path(a), Block(Path(b)), Struct(S, Lit(1)))"},
      {"match x { -1 => 0, 'a'..='z' => 1, A::B(_, ..) => 2, C { d, .. } => 3, e @ 1.. => 4, ref f => 5 }",
       "Match(Path(x), Lit(0), Lit(1), Lit(2), Lit(3), Lit(4), Lit(5))"},
      {"for (i, x) in v.iter().enumerate() { }", "ForLoop(MethodCall(MethodCall(Path(v), iter), enumerate), Block())"},
      {"for i in 0.. { }", "ForLoop(Range(Lit(0), ..), Block())"},
      {"'a: loop { break 'a 5; }", "Loop('a, Block(Break('a, Lit(5))))"},
      {"'b: { continue 'b }", "Block('b, Continue('b))"},
      {"'c: while x { }", "While('c, Path(x), Block())"},
      {"unsafe { f() } + const { 1 }", "Binary(+, Unsafe(Block(Call(Path(f)))), Const(Block(Lit(1))))"},
      {"async { 1 }.await", "Await(Async(Block(Lit(1))))"},
      {"try { x? }", "TryBlock(Block(Try(Path(x))))"},
      {"return", "Return()"},
      {"return 1, 2", "Return(Lit(1)) | ,2"},
      {"break", "Break()"},
      {"yield x", "Yield(Path(x))"},
      {"_ = f()", "Assign(Infer(), Call(Path(f)))"},
      {"if x { 1 } else 2", "error: expected `{` or `if` after `else` @ 1:17-1:18"},
      {"if x", "error: unexpected end of input, expected `{` after the condition @ 1:1-1:5"},
      {"let x = 1",
       "error: expected an expression, found a `let` statement: `let` is only allowed in conditions @ 1:1-1:4"},
      {"match x { 1 => 2 3 => 4 }", "error: expected `,` or `}` after the match arm @ 1:18-1:19"},
      {"'a: x", "error: expected `loop`, `while`, `for` or a block after the label @ 1:5-1:6"},
  });
}

// At the start of a statement a block-like expression ends at its closing brace, so `{ if a {} - 1
// }` holds two statements, the second a negation. A following `.` still continues it, as in
// `{}.len() + 1`. Items vanish from the dump, while a `let` leaves its initializer and its `else`
// block, and `let _;` leaves nothing.
TEST(ParserTest, StatementsInsideBlocks) {
  check_rows({
      {"{ let x: u8 = 1; let Some(y) = z else { return }; let _; x + y }",
       "Block(Lit(1), Path(z), Block(Return()), Binary(+, Path(x), Path(y)))"},
      {"{ if a {} - 1 }", "Block(If(Path(a), Block()), Unary(-, Lit(1)))"},
      {"{ match x {} (1) }", "Block(Match(Path(x)), Paren(Lit(1)))"},
      {"{ {}.len() + 1 }", "Block(Binary(+, MethodCall(Block(), len), Lit(1)))"},
      {"{ m!{} m!(); x }", "Block(Macro(m!{}), Macro(m!()), Path(x))"},
      {"{ fn f() -> u8 { 1 } struct S(u8); use a::{b, c}; const C: u8 = { 1 } + 1; f() }", "Block(Call(Path(f)))"},
      {"{ #![allow(x)] #[inline] fn g() {} ;; #[a] g() }", "Block(#Call(Path(g)))"},
      {"{ impl S { fn f() {} } macro_rules! m { () => {} } 1 }", "Block(Lit(1))"},
      {"{ a b }", "error: expected `;` or `}` @ 1:5-1:6"},
      {"{ let x = 1 }", "error: expected `;` after the `let` statement @ 1:13-1:14"},
      {"{ fn f() }", "error: expected `;` or `{` to end the item @ 1:10-1:11"},
      {"{ struct ; }", "error: expected the name of the item @ 1:10-1:11"},
      {"{ pub(crate) const unsafe fn () {} }", "error: expected the name of the item @ 1:30-1:31"},
      {"{ pub(crate) static mut X: u8 = 1; const _: () = (); unsafe extern \"C\" fn f() {} 1 }", "Block(Lit(1))"},
      {"{ 1 + }", "error: expected an expression @ 1:7-1:8"},
  });
}

// In the head of `match`, `if`, `while` and `for`, a `{` after a path opens the body. So `match S
// { a: 1 }` reads `a` as the pattern of an arm and fails at the `:` in column 12, where `=>`
// should stand. Parentheses lift the restriction, and the body of a closure written in the head
// keeps it, as `if |x| x { }` shows.
TEST(ParserTest, StructLiteralsAreExcludedInHeads) {
  check_rows({
      {"match S { a: 1 } { _ => 1 }", "error: expected `=>` @ 1:12-1:13"},
      {"match (S { a: 1 }) { _ => 1 }", "Match(Paren(Struct(S, Lit(1))), Lit(1))"},
      {"while x { }", "While(Path(x), Block())"},
      {"for x in y { }", "ForLoop(Path(y), Block())"},
      {"if x.0 { }", "If(Field(Path(x), 0), Block())"},
      {"if |x| x { }", "If(Closure(Path(x)), Block())"},
  });
}

// When the top-level input runs out there is no token to point at, so the range covers the entire
// input: `1 +` reports 1:1 to 1:4, and the empty source the empty range 1:1 to 1:1.
TEST(ParserTest, ErrorsAtTheTokenOrAtTheEnd) {
  check_rows({
      {"", "error: unexpected end of input, expected an expression @ 1:1-1:1"},
      {", 1", "error: expected an expression @ 1:1-1:2"},
      {"=> 1", "error: expected an expression @ 1:1-1:2"},
      {"1 +", "error: unexpected end of input, expected an expression @ 1:1-1:4"},
      // Inside a group the end of its contents is its closing delimiter.
      {"(1 +)", "error: expected an expression @ 1:5-1:6"},
      {"[1, 2 3]", "error: expected `,` or `]` @ 1:7-1:8"},
      {"[1; 2, 3]", "error: expected `]` @ 1:6-1:7"},
      {"x[1 2]", "error: expected `]` @ 1:5-1:6"},
      {"fn", "error: expected an expression, found the keyword `fn` @ 1:1-1:3"},
      {"unsafe 1", "error: expected `{` after `unsafe` @ 1:8-1:9"},
      {"async 1", "error: expected a block or a closure after `async` @ 1:7-1:8"},
      {"x as 1", "error: expected a type @ 1:6-1:7"},
      {"x as Vec<u8", "error: unexpected end of input, expected `,` or `>` in the generic arguments @ 1:1-1:12"},
      {"|(a b)| 0", "error: expected `,` or `)` @ 1:5-1:6"},
      {"|a...b| 0", "error: `...` range patterns are deprecated: use `..=` @ 1:3-1:4"},
      // After a visibility the item's words are read one by one, to the end.
      {"{ pub macro_rules }", "error: expected `!` after `macro_rules` @ 1:19-1:20"},
      {"{ pub macro_rules x {} }", "error: expected `!` after `macro_rules` @ 1:19-1:20"},
      {"{ pub(crate) }", "error: expected an item @ 1:14-1:15"},
  });
}

// Attributes and doc comments in every position of every production that
// takes them, `@` standing for the attribute. An attribute can be the last
// thing in a group, where the grammar has read an optional production and
// still needs a token: that is an error at the closing delimiter, never a
// null tree. The outer form is written `#[a]` and `/// d`, the inner form
// `#![a]` and `//! d`; a doc comment reads as the attribute it stands for, so
// it gives the same message, at its own position.
TEST(ParserTest, AttributesAndDocCommentsInEveryPosition) {
  // Positions count in the source after the `@` has been replaced, not in the template. In `S { x:
  // 1, @ }` the brace stands in column 13, but `#[a]` is three characters longer than `@`, so the
  // error names column 16. The inner form fails at its `!`, one column after the `#`.
  struct Case {
    const char* source;
    const char* outer;  // with `#[a]`
    const char* inner;  // with `#![a]`
  };
  // Inner attributes are accepted in two places here, directly after the opening brace of a block
  // and of a match; `{ 1; @ }` shows that a later position in the block is too late. Where no
  // attribute is allowed at all, as before a type argument or a `let` pattern, both forms give the
  // same error at the `#`.
  const std::vector<Case> cases = {
      {"S { @ x: 1 }", "Struct(S, Lit(1))", "error: expected `[` after `#` @ 1:6-1:7"},
      {"S { x: @ 1 }", "Struct(S, #Lit(1))", "error: expected `[` after `#` @ 1:9-1:10"},
      {"S { x: 1, @ }", "error: expected a field name, found `}` @ 1:16-1:17",
       "error: expected `[` after `#` @ 1:12-1:13"},
      {"S { @ }", "error: expected a field name, found `}` @ 1:10-1:11", "error: expected `[` after `#` @ 1:6-1:7"},
      {"S { 0: 1, @ }", "error: expected a field name, found `}` @ 1:16-1:17",
       "error: expected `[` after `#` @ 1:12-1:13"},
      {"S { x: 1, @ ..y }", "error: expected a field name, found `..` @ 1:16-1:17",
       "error: expected `[` after `#` @ 1:12-1:13"},
      {"(@ 1, 2)", "Tuple(#Lit(1), Lit(2))", "error: expected `[` after `#` @ 1:3-1:4"},
      {"(1, @ 2)", "Tuple(Lit(1), #Lit(2))", "error: expected `[` after `#` @ 1:6-1:7"},
      {"(1, @)", "error: expected an expression @ 1:9-1:10", "error: expected `[` after `#` @ 1:6-1:7"},
      {"[@ 1, 2]", "Array(#Lit(1), Lit(2))", "error: expected `[` after `#` @ 1:3-1:4"},
      {"[1, @]", "error: expected an expression @ 1:9-1:10", "error: expected `[` after `#` @ 1:6-1:7"},
      {"f(@ 1)", "Call(Path(f), #Lit(1))", "error: expected `[` after `#` @ 1:4-1:5"},
      {"f(1, @)", "error: expected an expression @ 1:10-1:11", "error: expected `[` after `#` @ 1:7-1:8"},
      {"match x { @ A => 1, _ => 2 }", "Match(Path(x), Lit(1), Lit(2))", "Match(Path(x), Lit(1), Lit(2))"},
      {"match x { A => 1, @ }", "error: expected a pattern @ 1:24-1:25", "error: expected `[` after `#` @ 1:20-1:21"},
      {"{ @ let y = 1; y }", "Block(Lit(1), Path(y))", "Block(Lit(1), Path(y))"},
      {"{ 1; @ }", "error: expected an expression @ 1:11-1:12", "error: expected `[` after `#` @ 1:7-1:8"},
      {"{ @ }", "error: expected an expression @ 1:8-1:9", "Block()"},
      {"{ @ 1 }", "Block(#Lit(1))", "Block(Lit(1))"},
      {"|@ a, b| a", "Closure(Path(a))", "error: expected `[` after `#` @ 1:3-1:4"},
      {"|a, @| a", "error: expected a pattern @ 1:9-1:10", "error: expected `[` after `#` @ 1:6-1:7"},
      {"f::<@ u8>()", "error: expected a type @ 1:5-1:6", "error: expected a type @ 1:5-1:6"},
      {"f::<u8, @>()", "error: expected a type @ 1:9-1:10", "error: expected a type @ 1:9-1:10"},
      {"match x { S { @ a } => 1, _ => 2 }", "Match(Path(x), Lit(1), Lit(2))",
       "error: expected `[` after `#` @ 1:16-1:17"},
      {"match x { S { a, @ } => 1, _ => 2 }", "error: expected a field name, found `}` @ 1:23-1:24",
       "error: expected `[` after `#` @ 1:19-1:20"},
      {"match x { S { @ } => 1 }", "error: expected a field name, found `}` @ 1:20-1:21",
       "error: expected `[` after `#` @ 1:16-1:17"},
      {"match x { S { a, @ .. } => 1 }", "error: expected a field name, found `..` @ 1:23-1:24",
       "error: expected `[` after `#` @ 1:19-1:20"},
      {"{ let S { @ } = y; 1 }", "error: expected a field name, found `}` @ 1:16-1:17",
       "error: expected `[` after `#` @ 1:12-1:13"},
      {"{ let @ x = 1; x }", "error: expected a pattern @ 1:7-1:8", "error: expected a pattern @ 1:7-1:8"},
      {"if let S { @ } = y { 1 } else { 2 }", "error: expected a field name, found `}` @ 1:17-1:18",
       "error: expected `[` after `#` @ 1:13-1:14"},
      {"if let @ x = y { 1 }", "error: expected a pattern @ 1:8-1:9", "error: expected a pattern @ 1:8-1:9"},
      {"while let S { a, @ } = y { }", "error: expected a field name, found `}` @ 1:23-1:24",
       "error: expected `[` after `#` @ 1:19-1:20"},
      {"|S { @ }| 1", "error: expected a field name, found `}` @ 1:11-1:12", "error: expected `[` after `#` @ 1:7-1:8"},
      {"@ 1", "#Lit(1)", "error: expected `[` after `#` @ 1:2-1:3"},
  };
  // Cuts the position off an error, because a doc comment and an attribute differ in length and
  // the text after a doc comment moves to the next line. `rfind` takes the last ` @ `, the one
  // `parse_one` appended. A tree has no `error: ` in front and is returned whole, so trees are
  // still compared in full.
  auto message = [](const std::string& result) {
    const std::size_t at = result.rfind(" @ ");
    return result.rfind("error: ", 0) == 0 && at != std::string::npos ? result.substr(0, at) : result;
  };
  for (const Case& c : cases) {
    const std::string source = c.source;
    const std::size_t at = source.find('@');
    // Without an `@`, `at + 1` would wrap around to 0 and `with` would paste the whole source in
    // twice, so a row that lacks the marker has to stop the test.
    ASSERT_NE(at, std::string::npos) << source;
    auto with = [&](std::string_view attribute) {
      return source.substr(0, at) + std::string(attribute) + source.substr(at + 1);
    };
    const std::string outer = parse_one(with("#[a]"));
    const std::string inner = parse_one(with("#![a]"));
    EXPECT_EQ(outer, c.outer) << "source: " << with("#[a]");
    EXPECT_EQ(inner, c.inner) << "source: " << with("#![a]");
    // The line break ends the doc comment; without it the rest of the source would be swallowed as
    // comment text.
    EXPECT_EQ(message(parse_one(with("/// d\n"))), message(outer)) << "source: " << with("/// d\n");
    EXPECT_EQ(message(parse_one(with("//! d\n"))), message(inner)) << "source: " << with("//! d\n");
  }
}

// A stream of `count` copies of `unit` followed by `tail`.
std::string repeated(std::string_view unit, std::size_t count, std::string_view tail) {
  std::string s;
  // Counts go up to 100000 in these tests, so the full size is reserved once and the appends do
  // not reallocate.
  s.reserve(unit.size() * count + tail.size());
  for (std::size_t i = 0; i < count; ++i) s += unit;
  s += tail;
  return s;
}

// Built from `kMaxNesting`, so the expected text follows the limit when that changes. The position
// is not included; callers append ` @ ` and match the rest as far as they need.
const std::string kTooDeep =
    "expressions, patterns and types nested deeper than " + std::to_string(kMaxNesting) + " levels";

// The parts one after another.
std::string join(std::initializer_list<std::string_view> parts) {
  // The views may point into temporary strings made in the call itself, such as the result of
  // `wrap`. Those live until the end of the full expression, by which time `s` holds its own copy.
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

// Flat input nested far beyond the limit: an error at the token that
// reaches it, never a stack overflow.
TEST(ParserTest, NestingBeyondTheLimitIsAnError) {
  const std::size_t n = 100000;
  // A count of 1 turns `repeated` into plain concatenation, which puts a prefix such as `x as `
  // before the deep part. Several sources are incomplete: the `Vec<` row has no `>` and the
  // `return` row no final value. The depth error has to come on the way down, before the parser
  // could notice what is absent.
  const std::vector<std::pair<std::string, std::string>> deep = {
      {"unary minus", repeated("- ", n, "1")},
      {"not and deref", repeated("!*", n, "x")},
      {"references", repeated("&mut ", n, "x")},
      {"closures", repeated("|x| ", n, "x")},
      {"assignments", repeated("a = ", n, "b")},
      {"returns", repeated("return ", n, "")},
      {"prefix ranges", repeated(".. ", n, "x")},
      {"else if chain", repeated("if a {} else ", n, "{}")},
      {"generic types", repeated("x as ", 1, repeated("Vec<", n, "u8"))},
      {"reference types", repeated("x as ", 1, repeated("& ", n, "u8"))},
      {"reference patterns", repeated("|", 1, repeated("& ", n, "x| x"))},
      {"qualified paths", repeated("<", n, "T")},
  };
  // The error points at the operator that goes one level too deep.
  const std::string column = std::to_string(kMaxNesting + 1);
  // Each minus takes one column, so the one numbered `kMaxNesting + 1` stands in the column of the
  // same number. The surplus of 44 shows that the position depends on the limit and not on the
  // length of the input.
  EXPECT_EQ(parse_one(repeated("-", kMaxNesting + 44, "1")),
            "error: " + kTooDeep + " @ 1:" + column + "-1:" + std::to_string(kMaxNesting + 2));
  for (const auto& [name, source] : deep) {
    std::string got = parse_one(source);
    // Only the start is compared, since the column differs from form to form. The output is cut to
    // 200 characters because a source accepted by mistake would print an enormous tree.
    EXPECT_EQ(got.rfind("error: " + kTooDeep + " @ ", 0), 0u) << name << ": " << got.substr(0, 200);
  }
}

// A level counts once, whatever the form: each source holds exactly `d`
// levels below the expression read, and is read up to the limit, not past.
TEST(ParserTest, NestingIsCountedOncePerLevel) {
  // Repeats `open` before the core and `close` after it, the same number of times, so the
  // delimiters balance: `wrap("(", 2, "1", ",)")` gives `((1,),)`.
  auto wrap = [](std::string_view open, std::size_t d, std::string_view core, std::string_view close) {
    std::string s = repeated(open, d, core);
    for (std::size_t i = 0; i < d; ++i) s += close;
    return s;
  };
  using Form = std::function<std::string(std::size_t)>;
  const std::vector<std::pair<std::string, Form>> forms = {
      {"unary minus", [&](std::size_t d) { return repeated("- ", d, "1"); }},
      {"not and deref", [&](std::size_t d) { return repeated("!", d, "x"); }},
      {"references", [&](std::size_t d) { return repeated("&mut ", d, "x"); }},
      {"parentheses", [&](std::size_t d) { return wrap("(", d, "1", ")"); }},
      {"tuples", [&](std::size_t d) { return wrap("(", d, "1", ",)"); }},
      {"arrays", [&](std::size_t d) { return wrap("[", d, "1", "]"); }},
      {"blocks", [&](std::size_t d) { return wrap("{", d, "1", "}"); }},
      {"closures", [&](std::size_t d) { return repeated("|x| ", d, "x"); }},
      {"assignments", [&](std::size_t d) { return repeated("a = ", d, "b"); }},
      {"else if chain", [&](std::size_t d) { return repeated("if a {} else ", d, "{}"); }},
      {"matches", [&](std::size_t d) { return wrap("match x { _ => ", d, "1", " }"); }},
      {"calls", [&](std::size_t d) { return wrap("f(", d, "1", ")"); }},
      {"generic types",
       [&](std::size_t d) {
         // The type after `as` is itself a level, so only `d - 1` wrappers are added: for `d` = 3
         // the source is `x as Vec<Vec<u8>>`, with two `Vec` levels and `u8` as the third. The
         // type and pattern forms below subtract one for the same kind of reason.
         return join({"x as ", wrap("Vec<", d - 1, "u8", ">")});
       }},
      {"turbofish",
       [&](std::size_t d) {
         // For `d` = 3 this is `f::<Vec<Vec<u8>>>()`. The call and the path around the arguments
         // add no level, so the count must equal that of the cast above.
         return join({"f::<", wrap("Vec<", d - 1, "u8", ">"), ">()"});
       }},
      {"reference types",
       [&](std::size_t d) {
         return join({"x as ", repeated("& ", d - 1, "u8")});
       }},
      {"tuple types",
       [&](std::size_t d) {
         return join({"x as ", wrap("(", d - 1, "u8", ",)")});
       }},
      {"bounds in arguments",
       [&](std::size_t d) {
         // The nesting runs through the bound of an associated type here: `d` = 3 gives `x as
         // A<Item: A<Item: B>>`, where the innermost bound `B` is the last level.
         return join({"x as ", wrap("A<Item: ", d - 1, "B", ">")});
       }},
      {"parenthesised bounds",
       [&](std::size_t d) {
         // For `d` = 3 this is `x as dyn ((A))`: each pair of parentheses around the bound has to
         // count, although it adds nothing to the meaning of the type.
         return join({"x as dyn ", wrap("(", d - 1, "A", ")")});
       }},
      {"reference patterns",
       [&](std::size_t d) {
         return join({"|", repeated("& ", d - 1, "x| x")});
       }},
      {"tuple patterns",
       [&](std::size_t d) {
         // For `d` = 3 the source is `|((x,),)| x`. The comma keeps each pair a tuple pattern
         // instead of plain parentheses.
         return join({"|", wrap("(", d - 1, "x", ",)"), "| x"});
       }},
  };
  // The two lengths pin the count from both sides. A form that counted some level twice would
  // already fail at `kMaxNesting`, and one that forgot a level would still be accepted at
  // `kMaxNesting + 1`. A new recursive production in the parser deserves a row in the table above.
  for (const auto& [name, form] : forms) {
    std::string at_limit = parse_one(form(kMaxNesting));
    // `rfind` with start 0 returns 0 when the text begins with the prefix and `npos` otherwise, so
    // a result other than 0 means that a tree came back.
    EXPECT_NE(at_limit.rfind("error: ", 0), 0u) << name << ": " << at_limit.substr(0, 200);
    std::string beyond = parse_one(form(kMaxNesting + 1));
    EXPECT_EQ(beyond.rfind("error: " + kTooDeep + " @ ", 0), 0u) << name << ": " << beyond.substr(0, 200);
  }
}

// Groups nested beyond the limit, built by hand (the lexer refuses them).
TEST(ParserTest, NestedGroupsBeyondTheLimitAreAnError) {
  for (Delimiter d : {Delimiter::Parenthesis, Delimiter::Brace, Delimiter::Bracket, Delimiter::None}) {
    // Starts from a single literal and wraps it from the inside out, so the last group made is the
    // outermost one. The 2000 rounds must stay above `kMaxNesting` for the expected error to
    // appear.
    TokenStream stream{TokenTree::literal("1u8", Span{1})};
    for (std::uint32_t i = 0; i < 2000; ++i) {
      TokenStream outer;
      // The old stream becomes the only content of the new group. Moving it keeps each round
      // cheap; a copy would duplicate the whole nest built so far.
      outer.push_back(TokenTree::group(d, std::move(stream), Span{i + 2}));
      stream = std::move(outer);
    }
    Parser parser(stream, Span{0});
    Result<Expr> e = parser.parse_expr();
    ASSERT_FALSE(e.ok());
    EXPECT_EQ(e.error().messages.at(0).text, kTooDeep);
  }
}

// Operator and method chains are iterative, and as deep as they are long:
// building, copying, printing and destroying them must not recurse.
TEST(ParserTest, LongChainsMakeDeepTreesSafely) {
  const std::size_t n = 100000;
  // The four sources chain a binary operator, method calls, casts and `?`. Each step makes the
  // tree read so far the operand of the next node, so the first `a` or `x` ends up about 100000
  // nodes down. The nesting limit must not reject them, because the parser gets there in a loop
  // and not by recursion.
  for (const std::string& source :
       {repeated("a + ", n, "a"), repeated("x.f()", 1, repeated(".g()", n, "")),
        repeated("x", 1, repeated(" as u8", n, "")), repeated("x?", 1, repeated("?", n, ""))}) {
    host::LexedInput in = host::lex_input(source);
    Parser parser(in.stream, host::SpanTable::kCallSite);
    Result<Expr> e = parser.parse_expr();
    ASSERT_TRUE(e.ok()) << source.substr(0, 40);
    EXPECT_TRUE(parser.at_end());
    // A deep copy of the whole chain, made while the original is still in use for the comparisons
    // below.
    Expr copy = *e;
    // Child count and range are compared at the root alone; the two dumps further down cover more
    // of the tree.
    EXPECT_EQ(copy.children.size(), e->children.size());
    EXPECT_EQ(copy.end, e->end);
    const std::string printed = dump(copy);
    // None of the four sources contains `...`, so finding it means that the dump abbreviates a
    // tree this deep instead of printing it in full.
    EXPECT_NE(printed.find("..."), std::string::npos);
    EXPECT_EQ(printed, dump(*e));
    // The copy assignment has to release the deep tree that `moved` already owns while it takes on
    // another one, so destruction inside an assignment is exercised as well as destruction at the
    // end of the scope.
    Expr moved = std::move(copy);
    moved = *e;
  }
}

// An invisible group holding one expression is a Group of it; holding
// anything else, it is one opaque atom, as the compiler takes it.
TEST(ParserTest, InvisibleGroups) {
  // Invisible groups cannot be typed in source text, so the streams are assembled from tokens by
  // hand. `punct` makes a separate character by default; an operator of two characters needs
  // `Joint` on the first, as in the `=>` of the first case.
  auto group = [](TokenStream inside) { return TokenTree::group(Delimiter::None, std::move(inside), Span{9}); };
  auto lit = [](const char* text) { return TokenTree::literal(text, Span{1}); };
  auto punct = [](char c, Spacing s = Spacing::Alone) { return TokenTree::punct(c, s, Span{2}); };

  struct Case {
    TokenStream stream;
    const char* dump;
    std::uint32_t end;
  };
  std::vector<Case> cases;
  // `end` counts top-level tokens, so the group is one token whatever it holds, and the expression
  // stops before the `=>` at index 1.
  cases.push_back({{group({lit("5i8")}), punct('=', Spacing::Joint), punct('>')}, "Group(Lit(5i8))", 1});
  cases.push_back({{punct('-'), group({punct('-'), lit("5i8")})}, "Unary(-, Group(Unary(-, Lit(5i8))))", 2});
  // The group keeps its contents together without parentheses: `1 + 2` is multiplied as a whole.
  // Spliced in flat, the same tokens would read as `1 + (2 * 3)`.
  cases.push_back({{group({lit("1"), punct('+'), lit("2")}), punct('*'), lit("3")},
                   "Binary(*, Group(Binary(+, Lit(1), Lit(2))), Lit(3))",
                   3});
  // Two literals side by side are not one expression, so the group is kept as it is. The next two
  // cases do the same with an empty group and a lone comma, and none of the three is an error.
  cases.push_back({{group({lit("1"), lit("2")}), punct(',')}, "Verbatim(⟦1 2⟧)", 1});
  cases.push_back({{group({}), punct(',')}, "Verbatim(⟦⟧)", 1});
  cases.push_back({{group({punct(',')})}, "Verbatim(⟦,⟧)", 1});
  // A token built by hand may carry the minus in its own text. It stays a single literal, unlike
  // `-5i8` read from source, which is an operator followed by a literal.
  cases.push_back({{lit("-5i8")}, "Lit(-5i8)", 1});
  for (const Case& c : cases) {
    Parser parser(c.stream, Span{0});
    Result<Expr> e = parser.parse_expr();
    // The streamed operands are evaluated only when the assertion fails, so `e.error()` is not
    // called on a successful result.
    ASSERT_TRUE(e.ok()) << c.dump << ": " << e.error().messages[0].text;
    EXPECT_EQ(dump(*e), c.dump);
    EXPECT_EQ(e->end, c.end) << c.dump;
  }
}

// Token soup from a fixed seed, groups balanced: whatever comes, reading
// ends in an expression over a valid range or in an error with a message.
TEST(ParserTest, RandomTokenSoupNeverBreaksTheParser) {
  static constexpr std::array<std::string_view, 64> kPieces = {
      "a",     "1",      "1.5",  "0.1",   "'a",     "'x'",    "\"s\"", "=",           "=>",   "==",   "<",
      ">",     "<<",     ">>=",  "..",    "..=",    "...",    ".",     ",",           ";",    ":",    "::",
      "|",     "||",     "&",    "&&",    "!",      "-",      "->",    "*",           "?",    "#",    "@",
      "+=",    "if",     "else", "match", "let",    "for",    "in",    "while",       "loop", "move", "async",
      "const", "unsafe", "as",   "fn",    "struct", "return", "break", "mut",         "ref",  "_",    "self",
      "dyn",   "impl",   "u8",   "Vec",   "static", "try",    "box",   "macro_rules", "%"};
  // The C++ standard fixes the sequence of `std::mt19937` for a given seed, and the values are
  // reduced with `%` instead of a standard distribution, whose results may differ between
  // libraries. A failing source therefore comes back on the next run. Adding a piece or an extra
  // `rng()` call changes the soup from there on.
  std::mt19937 rng(20261220);
  // A `std::function` gives the lambda a name it can call itself by. Each level adds 0 to 11
  // elements. A pick of 0, 1 or 2 out of 20 opens a group while `depth` is below 4, so groups nest
  // at most four deep and the nesting limit plays no part here.
  std::function<void(std::string&, int)> soup = [&](std::string& out, int depth) {
    const int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      const auto pick = static_cast<unsigned>(rng() % 20);
      if (pick < 3 && depth < 4) {
        static constexpr std::array<std::string_view, 3> kOpen = {"(", "[", "{"}, kClose = {")", "]", "}"};
        // Opening and closing delimiters come from the same index with the inner soup between
        // them, which is what keeps the groups balanced.
        out += kOpen[pick];
        soup(out, depth + 1);
        out += kClose[pick];
      } else {
        out += kPieces[rng() % kPieces.size()];
      }
      // In about one case out of three no space follows, so neighbouring pieces can fuse into
      // other tokens: `=` and `>` become `=>`, and `1` before `u8` becomes a suffixed literal.
      if (rng() % 3 != 0) out += ' ';
    }
  };
  int expressions = 0, errors = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string source;
    soup(source, 0);
    std::optional<host::LexedInput> lexed;
    try {
      // The optional lets the lexed input outlive the `try` block, so that only the lexer is
      // covered by the handler: an exception thrown by the parser would still fail the test.
      lexed.emplace(host::lex_input(source));
    } catch (const std::invalid_argument&) {
      continue;  // an unterminated literal and the like: not the parser's input
    }
    const host::LexedInput& in = *lexed;
    Parser parser(in.stream, host::SpanTable::kCallSite);
    // Several expressions are read from one source, so parsing is also tried from positions in the
    // middle of a stream. An error ends the round, as does a token other than `=>` or `,` after an
    // expression.
    while (!parser.at_end()) {
      Result<Expr> e = parser.parse_expr();
      if (!e) {
        ++errors;
        ASSERT_FALSE(e.error().messages.empty());
        ASSERT_FALSE(e.error().messages[0].text.empty()) << source;
        break;
      }
      ++expressions;
      // An expression has to cover at least one token. That also guarantees progress: an empty one
      // accepted here could keep the loop going without moving on.
      ASSERT_LT(e->begin, e->end) << source;
      ASSERT_LE(e->end, in.stream.size()) << source;
      if (!parser.eat_op("=>") && !parser.eat_op(",")) break;
    }
  }
  // The soup must exercise both outcomes, or it tests nothing.
  EXPECT_GT(expressions, 1000);
  EXPECT_GT(errors, 1000);
}

TEST(ParserTest, PeekAndEatOperatorsFollowJointness) {
  // Only the first `=>` is written without a gap. The later `=` and `>` are separated by a space,
  // so together they must not match the operator.
  host::LexedInput in = host::lex_input("=> = > ,");
  Parser parser(in.stream, host::SpanTable::kCallSite);
  EXPECT_TRUE(parser.peek_op("=>"));
  EXPECT_FALSE(parser.peek_op(","));
  EXPECT_TRUE(parser.eat_op("=>"));
  EXPECT_FALSE(parser.peek_op("=>"));
  // A failed `eat_op` must consume nothing: the `=` it looked at is still there for the next line.
  EXPECT_FALSE(parser.eat_op("=>"));
  EXPECT_TRUE(parser.eat_op("="));
  EXPECT_TRUE(parser.eat_op(">"));
  EXPECT_TRUE(parser.eat_op(","));
  EXPECT_TRUE(parser.at_end());
  // At the end `peek()` is null, and `peek_op` answers false instead of reading past the stream.
  EXPECT_EQ(parser.peek(), nullptr);
  EXPECT_FALSE(parser.peek_op(","));
}

// Reading a map input entry by entry, the way the records are read.
TEST(ParserTest, ConsecutiveExpressionsOfAMapInput) {
  // The commas inside `|a, b|`, `Foo<A, B>` and `[1, 2]` belong to their expressions and must not
  // end an entry. The trailing comma matters, because the loop asserts one after each value, the
  // last included.
  host::LexedInput in = host::lex_input("|a, b| a + b => S { x: 1 }, x as Foo<A, B> => [1, 2],");
  Parser parser(in.stream, host::SpanTable::kCallSite);
  std::vector<std::string> parts;
  while (!parser.at_end()) {
    Result<Expr> key = parser.parse_expr();
    ASSERT_TRUE(key.ok());
    ASSERT_TRUE(parser.eat_op("=>"));
    Result<Expr> value = parser.parse_expr();
    ASSERT_TRUE(value.ok());
    // `begin` and `end` index the whole stream, not the current entry, so the second key prints
    // correctly although it does not start at token 0. `tokens_text` normalizes the spacing, which
    // is why the expected text reads `|a,b|a+b`.
    parts.push_back(tokens_text(in.stream, key->begin, key->end) + " / " +
                    tokens_text(in.stream, value->begin, value->end));
    ASSERT_TRUE(parser.eat_op(","));
  }
  EXPECT_EQ(parts, (std::vector<std::string>{"|a,b|a+b / S{x:1}", "x as Foo<A,B> / [1,2]"}));
}

}  // namespace
}  // namespace zelk::macros
