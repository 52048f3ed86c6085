// Whole-pipeline fuzz target: the first byte picks one of the four macros
// and the table's hash, the rest is lexed as its input and expanded. Expected outcomes are an
// expansion, compile_error! tokens, a lexical error or the system's own
// panic; anything else (a crash, a sanitizer report, a foreign exception)
// is a fault.

#include <cstdint>
#include <string>

#include "zelk/host/lexer.h"
#include "zelk/macros/entry.h"
#include "zelk/shared/panic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const zelk::macros::MacroDecl& decl = zelk::macros::kMacros[data[0] % zelk::macros::kMacros.size()];
  zelk::host::SourceFile source("fuzz.rs", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  zelk::host::SpanTable spans;
  spans.set_call_site(zelk::host::ByteRange{0, source.size()});
  zelk::host::LexResult lexed = zelk::host::lex(source, zelk::host::ByteRange{0, source.size()}, spans);
  if (!lexed.ok()) return 0;
  try {
    const ZelkHashKind hash = (data[0] / zelk::macros::kMacros.size()) % 2 == 0 ? ZELK_HASH_SIP : ZELK_HASH_FAST;
    zelk::macros::TokenStream out =
        zelk::macros::expand(decl, lexed.stream(), zelk::host::SpanTable::kCallSite, nullptr, hash);
    (void)out;
  } catch (const zelk::shared::Panic&) {
    // A panic is the documented outcome for keys that do not fit their type.
  }
  return 0;
}
