#pragma once

// Rust source text (edition 2021) into the library's token model, exactly as
// the compiler hands the tokens of a macro call to a procedural macro:
// comments dropped, doc comments turned into `#[doc = "..."]` attributes,
// lifetimes as a joint `'` and an identifier, literals as written, and
// punctuation joint exactly when the next character is punctuation too.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "zelk/host/source.h"
#include "zelk/host/span_table.h"
#include "zelk/macros/limits.h"
#include "zelk/macros/token.h"

namespace zelk::host {

// Groups nested deeper than this are an error at the opening delimiter that
// passes the limit; it bounds every recursion over a lexed tree (its
// destruction included). One more than the macros' limit, for the call's own
// delimiters around the input that zelk-expand lexes; the error says how
// deep the input itself may go.
inline constexpr std::uint32_t kMaxGroupDepth = macros::kMaxNesting + 1;

// A lexical error: the compiler's wording where it has one, over the bytes
// it concerns (an unterminated string or comment: from its start to the end
// of the range lexed; a stray or mismatched closing delimiter: that
// delimiter; an unclosed group: its opening delimiter). Inside quoted
// literals the lexer refuses what the compiler's lexer refuses (unknown or
// out-of-range escapes, characters the kind cannot hold, a character literal
// of other than one character), at the compiler's position; the values are
// left to decoding.
struct LexError {
  std::string message;
  ByteRange range;
};

// The token stream of a range, or the first lexical error in it.
class LexResult {
 public:
  LexResult(macros::TokenStream stream) : stream_(std::move(stream)) {}
  LexResult(LexError error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const macros::TokenStream& stream() const& { return stream_; }
  macros::TokenStream&& stream() && { return std::move(stream_); }
  const LexError& error() const { return *error_; }

 private:
  macros::TokenStream stream_;
  std::optional<LexError> error_;
};

// Lexes the bytes `range` of `source` (clamped to the text). Every token
// span, and every group's open, close and whole span, is registered in
// `spans`; spans of a failed lex stay registered but are unused. Every token
// tree gets a fresh origin id, 1, 2, 3, ... in preorder (a group before its
// contents). Never throws on any input except std::bad_alloc.
LexResult lex(const SourceFile& source, ByteRange range, SpanTable& spans);

// A whole text lexed as if it were the body of one macro call: the source
// file, its span table (call site = the whole text) and the stream.
struct LexedInput {
  SourceFile source;
  SpanTable spans;
  macros::TokenStream stream;

  // Where a span starts, and where it ends (the position just after its
  // last character), as line and column.
  LineColumn start(macros::Span span) const { return source.location(spans.range(span).begin); }
  LineColumn end(macros::Span span) const { return source.location(spans.range(span).end); }
};

}  // namespace zelk::host
