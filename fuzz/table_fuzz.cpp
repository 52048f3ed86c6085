// Build-side table fuzz target: any key records, table shape and flags give
// a written table or one failure status, never a crash; a written table
// lexes, and its keys' records read back as they were sent.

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
  const std::uint32_t flags = data[1] % 3;  // 2 is not a flag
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
    if (shape == ZELK_SHAPE_MAP || shape == ZELK_SHAPE_ORDERED_MAP) {
      for (std::size_t i = 0; i < decoded.size(); ++i) {
        values += std::to_string(i);
        ends.push_back(values.size());
      }
    }
  }

  ZelkReply reply = zelk_table_build(shape, flags, keys, keys_len, reinterpret_cast<const std::uint8_t*>(values.data()),
                                     values.size(), ends.data(), ends.size());
  check(reply.status <= ZELK_STATUS_NOT_ONE_EXPRESSION);
  check((reply.data == nullptr) == (reply.status == ZELK_STATUS_OUT_OF_MEMORY));
  if (reply.status == ZELK_STATUS_OK) {
    check(decodes && shape < 4 && flags < 2);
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
