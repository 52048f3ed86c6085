#pragma once

// The one C ABI call between the Rust proc-macro crate and the library, and
// the byte format of what crosses it. Only bytes cross: the Rust side flattens
// the compiler's tokens into records, the library answers with records, and
// every C++ exception is caught here and returned as a message, so nothing
// unwinds into Rust.
//
// Wire format (all numbers unsigned little-endian; u32 unless said otherwise;
// the tags and codes are those of zelk/shared/vocabulary.h):
//
//   request  = span_count, record*
//   reply    = record*                     (status ZELK_STATUS_OK)
//            | UTF-8 message               (status ZELK_STATUS_PANIC)
//            | nothing, data null          (status ZELK_STATUS_OUT_OF_MEMORY)
//
//   record   = tag:u8 then, by tag (ZELK_TAG_*),
//     IDENT    span, raw:u8, len, bytes
//     PUNCT    span, char:u8, spacing:u8          (ZELK_SPACING_*)
//     LITERAL  span, len, bytes                   (source text, suffix included)
//     OPEN     delimiter:u8, span, open, close    (ZELK_DELIMITER_*)
//     CLOSE    -
//     REUSE    origin                             (reply only)
//     INTEGER  span, suffix:u8, value:u64         (reply only; ZELK_SUFFIX_*)
//     TEXT     len, bytes                         (reply only; see below)
//
// Records are in preorder; a group's contents stand between its OPEN and
// CLOSE. Input trees get origins 1, 2, 3 ... in that preorder, so a reply can
// name one by number, each at most once. Span ids are below span_count; id 0
// is the call site.
//
// TEXT stands for a run of sibling trees that the library created, all at
// the call site: their Rust source text, which the compiler's side parses in
// one call (parsed tokens carry the call-site span). Crossing the compiler's
// bridge costs per token and per call, so a long run of created tokens (the
// displacement list, the index list) crosses as one text rather than token
// by token. The text holds plain identifiers, integer literals, punctuation
// and groups in parentheses, braces or brackets, spaced so that it lexes
// back to exactly those trees.
//
// Running out of memory anywhere in the call is ZELK_STATUS_OUT_OF_MEMORY,
// never a panic message: the caller words it (the proc-macro crate panics
// with "zelk_macros: out of memory for a macro input of this size").

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "zelk/macros/error.h"
#include "zelk/macros/limits.h"
#include "zelk/macros/token.h"
#include "zelk/shared/panic.h"
#include "zelk/shared/vocabulary.h"

extern "C" {

// Expands one call of the macro `name` over the request records, for a
// table of the hash `hash` (a ZelkHashKind). Never throws. The reply's data
// belongs to the caller, who hands it back to zelk_free.
ZelkReply zelk_macros_expand(const char* name, std::size_t name_len, std::uint8_t hash, const std::uint8_t* request,
                             std::size_t request_len) noexcept;

// Frees the data of a reply of either entry point (this one and
// zelk_table_build).
void zelk_free(std::uint8_t* data, std::size_t len) noexcept;

}  // extern "C"

namespace zelk::macros::wire {

// The record tags of zelk/shared/vocabulary.h, scoped.
enum class Tag : std::uint8_t {
  Ident = ZELK_TAG_IDENT,
  Punct = ZELK_TAG_PUNCT,
  Literal = ZELK_TAG_LITERAL,
  Open = ZELK_TAG_OPEN,
  Close = ZELK_TAG_CLOSE,
  Reuse = ZELK_TAG_REUSE,
  Integer = ZELK_TAG_INTEGER,
  Text = ZELK_TAG_TEXT,
};

// Runs of created trees shorter than this many tokens cross as records: a
// parse call costs more than a few tokens.
inline constexpr std::size_t kMinTextRun = 32;

// Groups nested deeper than kMaxNesting (zelk/macros/limits.h) are refused
// while decoding, so that no input can exhaust the stack of the recursive
// stages behind the decoder. The refusal is a compile error at the group that
// goes too deep, worded as the stand-in host's lexer words it.

struct Input {
  TokenStream trees;  // origins numbered in preorder from 1
  std::uint32_t span_count = 0;
};

// Request records of `trees` with the spans they carry (origins are implied
// by the order). Used by hosts written in C++ and by tests.
std::vector<std::uint8_t> encode_request(const TokenStream& trees, std::uint32_t span_count);

// The input trees, or the MacroError for groups nested deeper than kMaxNesting.
// Throws shared::Panic on malformed records and on span ids out of range.
Result<Input> decode_request(std::span<const std::uint8_t> bytes);

// Reply records of `output`. A tree whose origin names an input tree equal to
// it in every part is sent as REUSE, the first time; anything else is sent
// as created tokens: a run of at least kMinTextRun created tokens at the call
// site that text renders exactly as TEXT, a created literal of digits with
// the suffix u32, u64 or usize as INTEGER, which the compiler's side builds
// without lexing text. Throws shared::Panic on span ids out of range.
std::vector<std::uint8_t> encode_reply(const TokenStream& output, const Input& input);

// The reverse of encode_reply, resolving REUSE to copies of the input trees
// and lexing TEXT.
// Throws shared::Panic on malformed records.
TokenStream decode_reply(std::span<const std::uint8_t> bytes, const Input& input);

// The whole call without the C types: the reply records, or throws
// (reply_sink.cpp, with the entry point).
std::vector<std::uint8_t> expand_records(std::string_view name, ZelkHashKind hash,
                                         std::span<const std::uint8_t> request);

// A reply of `status` with a copy of `bytes` in memory that zelk_free
// releases; ZELK_STATUS_OUT_OF_MEMORY when the copy cannot be allocated.
ZelkReply reply_of(std::span<const std::uint8_t> bytes, ZelkStatus status) noexcept;
ZelkReply reply_of(std::string_view text, ZelkStatus status) noexcept;

// The panic of a request that ends inside a record.
inline constexpr const char* kTruncatedRecords = "zelk_macros: truncated token records";

// The codec's own writer and the parts of it that the reply sink
// (reply_sink.cpp) writes an expansion with, as it is emitted.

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

// The one rule of both entry points for what `body` (which makes their
// reply) throws: running out of memory is ZELK_STATUS_OUT_OF_MEMORY, any
// other exception the panic of its message, or of `unknown` when it is no
// std::exception.
template <class Body>
ZelkReply guarded_reply(const char* unknown, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return ZelkReply{nullptr, 0, ZELK_STATUS_OUT_OF_MEMORY};
  } catch (const std::exception& e) { return reply_of(std::string_view(e.what()), ZELK_STATUS_PANIC); } catch (...) {
    return reply_of(std::string_view(unknown), ZELK_STATUS_PANIC);
  }
}

}  // namespace zelk::macros::wire
