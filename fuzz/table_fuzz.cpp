// Build-side table fuzz target: any key records, table shape and flags give
// a written table or one failure status, never a crash; a written table
// lexes (its source) or has the sizes its header gives (its byte form, with
// u64 values, the ordered shapes' index), and its keys' records read back
// as they were sent.

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/table_abi.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t shape = data[0] % 5;  // 4 is not a shape
  // 1 byte arrays, 2 the byte form, 4 the fast hash; 8 is not a flag.
  const std::uint32_t flags = data[1] % 9;
  const bool blob = (flags & ZELK_FLAG_BLOB) != 0;
  const bool map = shape == ZELK_SHAPE_MAP || shape == ZELK_SHAPE_ORDERED_MAP;
  const std::uint8_t* keys = data + 2;
  const std::size_t keys_len = size - 2;

  // One value per key for the map shapes, when the records decode.
  std::vector<std::size_t> ends;
  std::string values;
  bool decodes = true;
  std::vector<zelk::macros::ParsedKey> decoded;
  try {
    decoded = zelk::macros::table::decode_keys(std::span<const std::uint8_t>(keys, keys_len));
  } catch (const std::exception&) { decodes = false; }
  if (decodes) {
    check(zelk::macros::table::encode_keys(decoded) == std::vector<std::uint8_t>(keys, keys + keys_len));
    if (blob) {
      // The kinds (the first key's, its length for byte arrays), then a
      // map's values: entry i's is i, as u64.
      const auto key_kind =
          decoded.empty() ? std::uint8_t{ZELK_KEY_STRING} : static_cast<std::uint8_t>(decoded[0].kind());
      std::size_t array_len = 0;
      if ((flags & ZELK_FLAG_BYTE_ARRAYS) != 0 && !decoded.empty()) {
        if (decoded[0].kind() == zelk::macros::KeyKind::ByteString) array_len = decoded[0].bytes().size();
      }
      values.push_back(static_cast<char>(key_kind));
      for (std::size_t b = 0; b < 4; ++b) values.push_back(static_cast<char>((array_len >> (8 * b)) & 0xff));
      values.push_back(static_cast<char>(map ? std::uint8_t{ZELK_KEY_U64} : std::uint8_t{ZELK_BLOB_NO_VALUE}));
      for (std::size_t i = 0; map && i < decoded.size(); ++i) {
        values.push_back(static_cast<char>(ZELK_KEY_U64));
        for (std::size_t b = 0; b < 8; ++b) values.push_back(static_cast<char>((i >> (8 * b)) & 0xff));
      }
    } else if (map) {
      for (std::size_t i = 0; i < decoded.size(); ++i) {
        values += std::to_string(i);
        ends.push_back(values.size());
      }
    }
  }

  ZelkReply reply = zelk_table_build(shape, flags, keys, keys_len, reinterpret_cast<const std::uint8_t*>(values.data()),
                                     values.size(), ends.data(), ends.size());
  check(reply.status <= ZELK_STATUS_TOO_LARGE);
  check((reply.data == nullptr) == (reply.status == ZELK_STATUS_OUT_OF_MEMORY));
  if (reply.status == ZELK_STATUS_OK && blob) {
    check(decodes && shape <= ZELK_SHAPE_ORDERED_SET &&
          (flags & ~std::uint32_t{ZELK_FLAG_BYTE_ARRAYS | ZELK_FLAG_BLOB | ZELK_FLAG_FAST_HASH}) == 0);
    const std::uint8_t* b = reply.data;
    check(reply.len >= ZELK_BLOB_HEADER_SIZE);
    check(reply.data[ZELK_BLOB_AT_HASH] ==
          ((flags & ZELK_FLAG_FAST_HASH) != 0 ? ZELK_BLOB_HASH_FAST : ZELK_BLOB_HASH_SIP));
    // A header field, by its names in vocabulary.h.
    auto field = [&](std::size_t at, std::size_t size) {
      std::uint64_t v = 0;
      for (std::size_t i = size; i-- > 0;) v = v << 8 | b[at + i];
      return v;
    };
#define FIELD(name) field(ZELK_BLOB_AT_##name, ZELK_BLOB_SIZE_##name)
    check(FIELD(MAGIC) == ZELK_BLOB_MAGIC && FIELD(VERSION) == ZELK_BLOB_VERSION);
    check(FIELD(ENTRIES) == decoded.size());
    // The records' size from the kinds: text and bytes 8, arrays N, the
    // other kinds their width; a map's u64 value 8 more.
    check(FIELD(KEY_KIND) < ZELK_KEY_KIND_COUNT);
    const unsigned bits = zelk::macros::scalar_width(static_cast<zelk::macros::KeyKind>(FIELD(KEY_KIND)));
    const std::uint64_t key_width = (FIELD(FLAGS) & ZELK_BLOB_FLAG_BYTE_ARRAYS) != 0 ? FIELD(ARRAY_LEN)
                                    : bits == 0                                      ? 8
                                                                                     : bits / 8;
    const std::uint64_t record = key_width + (map ? 8 : 0);
    // The ordered shapes add each slot's entry index, 4 bytes.
    const bool ordered = shape == ZELK_SHAPE_ORDERED_MAP || shape == ZELK_SHAPE_ORDERED_SET;
    check(FIELD(SHAPE) == shape);
    check(reply.len == ZELK_BLOB_HEADER_SIZE + 8 * FIELD(BUCKETS) + (record + (ordered ? 4 : 0)) * decoded.size() +
                           FIELD(KEY_BYTES) + FIELD(VALUE_BYTES));
#undef FIELD
  } else if (reply.status == ZELK_STATUS_OK) {
    check(decodes && shape < 4 && (flags & ~std::uint32_t{ZELK_FLAG_BYTE_ARRAYS | ZELK_FLAG_FAST_HASH}) == 0);
    try {
      zelk::host::lex_input(std::string(reinterpret_cast<const char*>(reply.data), reply.len));
    } catch (const std::exception&) {
      std::abort();  // a written table always lexes
    }
  }
  if (reply.status == ZELK_STATUS_DUPLICATE) check(reply.len >= 16);
  zelk_free(reply.data, reply.len);
  return 0;
}
