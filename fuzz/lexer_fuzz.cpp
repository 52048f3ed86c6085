// Lexer fuzz target: any bytes lex to a stream or to one error, never to a
// crash, and a successful stream keeps the token model's invariants. The
// value tokenizer of the build-time tables never crashes either, and where
// both lex a text they agree on every tree, doc comments' attributes
// included (in text whose non-ASCII characters are whitespace); a value it
// takes, written in a tuple as a build-time table writes it, is one group.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/utf8.h"
#include "zelk/macros/value_source.h"

namespace {

using zelk::host::ByteRange;
using zelk::host::SpanTable;
using zelk::macros::Span;
using zelk::macros::TokenStream;
using zelk::macros::TokenTree;

void check(bool ok) {
  if (!ok) std::abort();
}

void check_span(const SpanTable& spans, Span s, std::uint32_t size) {
  check(s.id != 0 && spans.contains(s));
  ByteRange r = spans.range(s);
  check(r.begin < r.end && r.end <= size);
}

// Preorder origins 1, 2, 3, ...; spans inside the text; nesting bounded.
void check_stream(const TokenStream& stream, const SpanTable& spans, std::uint32_t size, std::uint32_t depth,
                  std::uint32_t& next_origin) {
  check(depth <= zelk::host::kMaxGroupDepth);
  for (const TokenTree& t : stream) {
    check(t.origin == next_origin++);
    check_span(spans, t.span, size);
    switch (t.kind) {
      case TokenTree::Kind::Punct: check(t.text.size() == 1); break;
      case TokenTree::Kind::Ident: check(!t.text.empty()); break;
      case TokenTree::Kind::Literal: check(!t.text.empty()); break;
      case TokenTree::Kind::Group:
        check(t.delimiter != zelk::macros::Delimiter::None);
        check_span(spans, t.open, size);
        check_span(spans, t.close, size);
        check_stream(t.stream, spans, size, depth + 1, next_origin);
        break;
    }
  }
}

// A literal's text without carriage returns: the hosts differ on what
// they keep of them, which the compiler refuses alone or drops before LF.
std::string without_cr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Whether every non-ASCII character is whitespace: the value tokenizer takes
// any other for a character of an identifier, which the compiler refuses
// where it is not one (or reads as an invalid character literal).
bool ascii_but_whitespace(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c = 0;
    const std::size_t len = zelk::macros::utf8_at(text, i, c);
    if (len == 0 || !(c == 0x85 || c == 0x200e || c == 0x200f || c == 0x2028 || c == 0x2029)) return false;
    i += len;
  }
  return true;
}

// The same trees: kinds, texts, raw identifiers, spacing, delimiters.
bool same_trees(const TokenStream& a, const TokenStream& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const TokenTree& x = a[i];
    const TokenTree& y = b[i];
    if (x.kind != y.kind || without_cr(x.text) != without_cr(y.text) || x.raw != y.raw) return false;
    if (x.is_punct() && x.spacing != y.spacing) return false;
    if (x.is_group() && (x.delimiter != y.delimiter || !same_trees(x.stream, y.stream))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zelk::host::SourceFile source("fuzz.rs", std::string(reinterpret_cast<const char*>(data), size));
  SpanTable spans;
  spans.set_call_site(ByteRange{0, source.size()});
  zelk::host::LexResult result = zelk::host::lex(source, ByteRange{0, source.size()}, spans);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<TokenStream> value = zelk::macros::lex_value(text);
  const bool one = zelk::macros::check_value(text) == zelk::macros::ValueCheck::OneExpression;
  const bool line_comment_last = zelk::macros::ends_in_line_comment(text);
  // A file's start may hold a shebang line, which a value has no place for.
  const bool file_start = text.starts_with("#!");
  if (result.ok() && value && !file_start && ascii_but_whitespace(text)) {
    check(same_trees(result.stream(), *value));
    // A value taken is written as a build-time table writes it, ending its
    // line after a line comment: its tuple is one group, nothing swallowed.
    if (one) {
      const std::string tuple = "(0, " + std::string(text) + (line_comment_last ? "\n)" : ")");
      zelk::host::SourceFile written("tuple.rs", tuple);
      SpanTable tuple_spans;
      tuple_spans.set_call_site(ByteRange{0, written.size()});
      zelk::host::LexResult lexed = zelk::host::lex(written, ByteRange{0, written.size()}, tuple_spans);
      check(lexed.ok() && lexed.stream().size() == 1 && lexed.stream()[0].is_group());
    }
  }
  if (!result.ok()) {
    const zelk::host::LexError& e = result.error();
    check(!e.message.empty() && e.range.begin <= e.range.end && e.range.end <= source.size());
    check(!zelk::host::render_error(source, e).empty());
    return 0;
  }
  std::uint32_t next_origin = 1;
  check_stream(result.stream(), spans, source.size(), 0, next_origin);
  if (!result.stream().empty()) {
    const TokenTree& first = result.stream().front();
    check(!zelk::host::render_error(source, "x", spans.join(first.span, result.stream().back().span)).empty());
  }
  return 0;
}
