#pragma once

// The four macros: one pipeline, driven by a table of declarations.

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "zelk/generator/hash_state.h"
#include "zelk/macros/emit.h"
#include "zelk/macros/error.h"
#include "zelk/macros/input.h"
#include "zelk/macros/pipeline.h"
#include "zelk/macros/token.h"
#include "zelk/shared/vocabulary.h"

namespace zelk::macros {

enum class InputKind : std::uint8_t { Map, Set };

struct MacroDecl {
  ZelkShape shape;  // the code of the table kind at the C interface
  std::string_view name;
  InputKind input;
  EmitterKind emitter;
  std::string_view wrapper;  // empty: the map expression is the output
};

extern const std::array<MacroDecl, 4> kMacros;

// The declaration of that name, or nullptr.
const MacroDecl* find_macro(std::string_view name);

// The declaration of a shape code. Throws shared::Panic for a code that
// names no macro.
const MacroDecl& macro_of(ZelkShape shape);

// Runs one macro call through run_pipeline, telling `hook` of each step,
// for a table of the hash `hash` (the macros of zelk::fast ask for
// ZELK_HASH_FAST). User errors come back as compile_error! tokens; any
// other failure is thrown (shared::Panic with the panic's message).
TokenStream expand(const MacroDecl& decl, const TokenStream& input, Span call_site, PipelineHook* hook = nullptr,
                   ZelkHashKind hash = ZELK_HASH_SIP);

// The same call written to `out`, whose call-site span is `call_site`.
void expand_to(TokenSink& out, const MacroDecl& decl, const TokenStream& input, Span call_site,
               PipelineHook* hook = nullptr, ZelkHashKind hash = ZELK_HASH_SIP);

// The search policy of a table of the hash `hash`.
constexpr generator::HashPolicy policy_of(ZelkHashKind hash) {
  return hash == ZELK_HASH_FAST ? generator::HashPolicy::fast : generator::HashPolicy::sip;
}

// The hash code of a C call, or a panic for a code that names no hash.
ZelkHashKind hash_kind_of(std::uint8_t code);

TokenStream zelk_map(const TokenStream& input, Span call_site);
TokenStream zelk_set(const TokenStream& input, Span call_site);
TokenStream zelk_ordered_map(const TokenStream& input, Span call_site);
TokenStream zelk_ordered_set(const TokenStream& input, Span call_site);

// The steps of expand(): read_input, then the search, then emit_to.

// The entries of a map or set input (keys evaluated, duplicates rejected).
// The entries point into `input`, which must outlive them.
Result<std::vector<Entry>> read_input(const MacroDecl& decl, const TokenStream& input, Span call_site);

// The emitter's expression, wrapped for the set macros, naming the types of
// the hash `hash`.
void emit_to(TokenSink& out, const MacroDecl& decl, std::span<const Entry> entries, const generator::HashState& state,
             ZelkHashKind hash = ZELK_HASH_SIP);
TokenStream emit(const MacroDecl& decl, std::span<const Entry> entries, generator::HashState state, Span call_site,
                 ZelkHashKind hash = ZELK_HASH_SIP);

}  // namespace zelk::macros
