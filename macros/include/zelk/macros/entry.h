#pragma once

// The four macros: one pipeline, driven by a table of declarations.

#include <array>
#include <string_view>

#include "zelk/macros/token.h"

namespace zelk::macros {

enum class InputKind : std::uint8_t { Map, Set };
enum class EmitterKind : std::uint8_t { Map, OrderedMap };

struct MacroDecl {
  std::string_view name;
  InputKind input;
  EmitterKind emitter;
  std::string_view wrapper;  // empty: the map expression is the output
};

extern const std::array<MacroDecl, 4> kMacros;

// The declaration of that name, or nullptr.
const MacroDecl* find_macro(std::string_view name);

// Runs one macro call. User errors come back as compile_error! tokens; any
// other failure is thrown (shared::Panic with the panic's message).
TokenStream expand(const MacroDecl& decl, const TokenStream& input, Span call_site);

TokenStream zelk_map(const TokenStream& input, Span call_site);
TokenStream zelk_set(const TokenStream& input, Span call_site);
TokenStream zelk_ordered_map(const TokenStream& input, Span call_site);
TokenStream zelk_ordered_set(const TokenStream& input, Span call_site);

}  // namespace zelk::macros
