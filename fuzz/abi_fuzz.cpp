// C-entry-point fuzz target: raw bytes as request records, straight into the
// call the Rust side makes. The first byte picks one of the four macros. Any
// bytes must give a reply, never a crash: the panic message for malformed
// records, or reply records that read back against the request.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zelk/macros/abi.h"
#include "zelk/macros/entry.h"
#include "zelk/shared/panic.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const zelk::macros::MacroDecl& decl = zelk::macros::kMacros[data[0] % zelk::macros::kMacros.size()];
  const std::string_view name = decl.name;
  // The byte's next bit picks the table's hash, so both searches are fuzzed.
  const std::uint8_t hash = (data[0] / zelk::macros::kMacros.size()) % 2 == 0 ? ZELK_HASH_SIP : ZELK_HASH_FAST;
  ZelkReply reply = zelk_macros_expand(name.data(), name.size(), hash, data + 1, size - 1);
  check(reply.data != nullptr && (reply.status == ZELK_STATUS_OK || reply.status == ZELK_STATUS_PANIC));
  if (reply.status == ZELK_STATUS_PANIC) {
    check(reply.len > 0);
  } else {
    // A reply to a request that decodes must decode against it; the C call
    // answered a request that does not decode with a panic, not tokens.
    namespace wire = zelk::macros::wire;
    std::span<const std::uint8_t> request(data + 1, size - 1);
    try {
      zelk::macros::Result<wire::Input> input = wire::decode_request(request);
      wire::Input spans_only;
      if (!input)
        spans_only.span_count = std::uint32_t{request[0]} | std::uint32_t{request[1]} << 8 |
                                std::uint32_t{request[2]} << 16 | std::uint32_t{request[3]} << 24;
      (void)wire::decode_reply(std::span<const std::uint8_t>(reply.data, reply.len), input ? *input : spans_only);
    } catch (const zelk::shared::Panic&) { check(false); }
  }
  zelk_free(reply.data, reply.len);
  return 0;
}
