#pragma once

// Source positions as the tests write them: "line:column-line:column", from
// the first character to the position just after the last, columns counting
// characters as the compiler's do.

#include <string>

#include "zelk/host/lexer.h"
#include "zelk/host/source.h"

namespace zelk::test_support {

inline std::string range_text(const host::SourceFile& source, host::ByteRange range) {
  const host::LineColumn a = source.location(range.begin), b = source.location(range.end);
  return std::to_string(a.line) + ":" + std::to_string(a.column) + "-" + std::to_string(b.line) + ":" +
         std::to_string(b.column);
}

// From the start of `first` to the end of `last` (the same span for one).
inline std::string span_text(const host::LexedInput& in, macros::Span first, macros::Span last) {
  return range_text(in.source, host::ByteRange{in.spans.range(first).begin, in.spans.range(last).end});
}
inline std::string span_text(const host::LexedInput& in, macros::Span span) { return span_text(in, span, span); }

}  // namespace zelk::test_support
