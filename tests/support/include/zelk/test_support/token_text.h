#pragma once

// The tests' one token printer: a stream as one line of text, so that a
// test compares token streams as strings and a difference reads in the diff.
// (zelk-expand's own printers, display_tokens and list_tokens, are product
// code with tests of their own; they are never the yardstick here.)

#include <cstdint>
#include <string>

#include "zelk/macros/token.h"

namespace zelk::test_support {

enum class Layout {
  // Trees separated by a space, nothing after a joint punctuation (so "::"
  // is a joint ':' then an alone one, and ": :" two alone ones); groups as
  // "( a b )", "()" when empty.
  Spaced,
  // Like source: a space only between two words (identifiers and literals),
  // punctuation and delimiters glued: `Foo<A,B>`, `f(x)`, `a::b`.
  Compact,
  // Every tree by its kind, the format a throwaway proc macro prints its
  // input in under rustc:
  //   Ident(r#x) Punct('=' joint) Punct('>' alone) Lit(1u8) Group(( Ident(a) ))
  Kinds,
};

struct TokenTextOptions {
  Layout layout = Layout::Spaced;
  // After each tree "@span#origin", and after a group's "/open/close" too,
  // so that a lost span or origin shows.
  bool ids = false;
};

// Invisible groups print as ⟦ ⟧ in every layout. Groups nested deeper than
// a few hundred levels print "..." below that.
std::string token_text(const macros::TokenStream& stream, TokenTextOptions options = {});
// The trees [begin, end) of `stream` (clamped to its size).
std::string token_text(const macros::TokenStream& stream, std::uint32_t begin, std::uint32_t end,
                       TokenTextOptions options = {});

}  // namespace zelk::test_support
