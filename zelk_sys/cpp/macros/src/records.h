#pragma once

// What the two halves of the macros' C interface share: the record codec
// (abi.cpp), which reads requests and writes replies from token streams,
// and the reply sink (reply_sink.cpp), which writes an expansion's reply
// records as the emitter goes, with fast paths that know the table's
// layout. Private to the two.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "zelk/macros/abi.h"
#include "zelk/macros/entry.h"
#include "zelk/macros/token.h"
#include "zelk/shared/panic.h"

namespace zelk::macros::wire {

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
  void u8(std::uint8_t v) { out_.push_back(v); }
  void u32(std::uint32_t v) {
    std::size_t at = out_.size();
    out_.resize(at + 4);
    for (unsigned i = 0; i < 4; ++i) out_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  void u64(std::uint64_t v) {
    u32(static_cast<std::uint32_t>(v));
    u32(static_cast<std::uint32_t>(v >> 32));
  }
  void text(std::string_view s) {
    if (s.size() > UINT32_MAX) throw shared::Panic("zelk_macros: token text too long");
    u32(static_cast<std::uint32_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void tag(Tag t) { u8(static_cast<std::uint8_t>(t)); }
  // `n` more bytes, to be filled in place.
  std::uint8_t* grow(std::size_t n) {
    std::size_t at = out_.size();
    out_.resize(at + n);
    return out_.data() + at;
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// The record code of a group's delimiter.
std::uint8_t delimiter_code(Delimiter d);

// How many trees `trees` holds, nested ones included: the highest origin.
std::size_t count_trees(const TokenStream& trees);

// Writes reply records of `output` in preorder, created siblings that make
// a long enough text as one TEXT record; an input tree named by `by_origin`
// and not yet in `reused` goes back by origin.
void write_reply_trees(Writer& w, const TokenStream& output, const std::vector<const TokenTree*>& by_origin,
                       std::vector<bool>& reused, std::uint32_t span_count);

// The expansion of `decl` over a decoded request, as reply records
// (reply_sink.cpp).
void write_expansion(Writer& w, const MacroDecl& decl, const Input& input);

}  // namespace zelk::macros::wire
