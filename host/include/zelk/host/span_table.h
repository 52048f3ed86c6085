#pragma once

// The stand-in host's meaning of a Span: an index into this table of byte
// ranges of one source file. Id 0 is the call-site span, whose range the
// caller sets; every token the library creates carries it.

#include <cstdint>
#include <vector>

#include "zelk/host/source.h"
#include "zelk/macros/token.h"

namespace zelk::host {

class SpanTable {
 public:
  static constexpr macros::Span kCallSite{0};

  // Starts with the call-site span only, covering nothing ({0, 0}).
  SpanTable() : ranges_(1) {}

  void set_call_site(ByteRange range) { ranges_[0] = range; }

  // Registers a range under a fresh id (1, 2, 3, ...).
  macros::Span add(ByteRange range) {
    ranges_.push_back(range);
    return macros::Span{static_cast<std::uint32_t>(ranges_.size() - 1)};
  }

  bool contains(macros::Span span) const { return span.id < ranges_.size(); }

  // The range of a span; an id this table never gave out maps to the call
  // site, which is what the compiler does with a span it cannot resolve.
  ByteRange range(macros::Span span) const { return contains(span) ? ranges_[span.id] : ranges_[0]; }

  // From the start of `first` to the end of `last`, as the compiler joins
  // a start and an end span of one error.
  ByteRange join(macros::Span first, macros::Span last) const {
    ByteRange a = range(first), b = range(last);
    if (b.end < a.begin) return a;
    return ByteRange{a.begin, b.end};
  }

  std::uint32_t size() const { return static_cast<std::uint32_t>(ranges_.size()); }

  void reserve(std::size_t n) { ranges_.reserve(n); }

 private:
  std::vector<ByteRange> ranges_;
};

}  // namespace zelk::host
