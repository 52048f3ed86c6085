#pragma once

// The one C ABI call between the Rust proc-macro crate and the library, and
// the byte format of what crosses it. Only bytes cross: the Rust side flattens
// the compiler's tokens into records, the library answers with records, and
// every C++ exception is caught here and returned as a message, so nothing
// unwinds into Rust.
//
// Wire format (all numbers unsigned little-endian; u32 unless said otherwise):
//
//   request  = span_count, record*
//   reply    = record*                     (status kTokens)
//            | UTF-8 message               (status kPanic)
//
//   record   = tag:u8 then, by tag,
//     kIdent    span, raw:u8, len, bytes
//     kPunct    span, char:u8, spacing:u8          (0 alone, 1 joint)
//     kLiteral  span, len, bytes                   (source text, suffix included)
//     kOpen     delimiter:u8, span, open, close    (0 ( ), 1 { }, 2 [ ], 3 invisible)
//     kClose    -
//     kReuse    origin                             (reply only)
//     kInteger  span, suffix:u8, value:u64         (reply only; 0 u32, 1 u64, 2 usize)
//     kText     len, bytes                         (reply only; see below)
//
// Records are in preorder; a group's contents stand between its kOpen and
// kClose. Input trees get origins 1, 2, 3 ... in that preorder, so a reply can
// name one by number, each at most once. Span ids are below span_count; id 0
// is the call site.
//
// kText stands for a run of sibling trees that the library created, all at
// the call site: their Rust source text, which the compiler's side parses in
// one call (parsed tokens carry the call-site span). Crossing the compiler's
// bridge costs per token and per call, so a long run of created tokens (the
// displacement list, the index list) crosses as one text rather than token
// by token. The text holds plain identifiers, integer literals, punctuation
// and groups in parentheses, braces or brackets, spaced so that it lexes
// back to exactly those trees.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "zelk/macros/error.h"
#include "zelk/macros/limits.h"
#include "zelk/macros/token.h"

extern "C" {

enum ZelkStatus : std::uint32_t {
  kZelkTokens = 0,       // data holds reply records
  kZelkPanic = 1,        // data holds the panic message
  kZelkOutOfMemory = 2,  // nothing could be allocated; data is null
};

struct ZelkReply {
  std::uint8_t* data;
  std::size_t len;
  std::uint32_t status;
};

// Expands one call of the macro `name` over the request records. Never
// throws. The reply's data belongs to the caller, who hands it back to
// zelk_macros_free.
ZelkReply zelk_macros_expand(const char* name, std::size_t name_len, const std::uint8_t* request,
                             std::size_t request_len) noexcept;

void zelk_macros_free(std::uint8_t* data, std::size_t len) noexcept;

}  // extern "C"

namespace zelk::macros::wire {

enum class Tag : std::uint8_t {
  Ident = 0,
  Punct = 1,
  Literal = 2,
  Open = 3,
  Close = 4,
  Reuse = 5,
  Integer = 6,
  Text = 7,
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
// it in every part is sent as kReuse, the first time; anything else is sent
// as created tokens: a run of at least kMinTextRun created tokens at the call
// site that text renders exactly as kText, a created literal of digits with
// the suffix u32, u64 or usize as kInteger, which the compiler's side builds
// without lexing text. Throws shared::Panic on span ids out of range.
std::vector<std::uint8_t> encode_reply(const TokenStream& output, const Input& input);

// The reverse of encode_reply, resolving kReuse to copies of the input trees
// and lexing kText.
// Throws shared::Panic on malformed records.
TokenStream decode_reply(std::span<const std::uint8_t> bytes, const Input& input);

// The whole call without the C types: the reply records, or throws.
std::vector<std::uint8_t> expand_records(std::string_view name, std::span<const std::uint8_t> request);

}  // namespace zelk::macros::wire
