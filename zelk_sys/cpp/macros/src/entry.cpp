/*
 * Turns a macro call's tokens into the tokens of a finished table. A row of kMacros selects the
 * parser, the emitter and the wrapper type; expand_to hands parsing and the possible outcomes to
 * run_pipeline as callbacks, and expand collects the result in a StreamSink. The hash kind travels
 * the whole way, since it decides both the hashing policy and the type paths written out.
 */
#include "zelk/macros/entry.h"

#include <string>
#include <utility>

#include "zelk/macros/builder.h"
#include "zelk/macros/emit.h"
#include "zelk/macros/parser.h"
#include "zelk/macros/pipeline.h"
#include "zelk/shared/panic.h"

namespace zelk::macros {

// The four macros differ in these three columns and nothing else; each is
// found by its name or by its shape code, never by its place here.
const std::array<MacroDecl, 4> kMacros = {{
    {ZELK_SHAPE_MAP, "zelk_map", InputKind::Map, EmitterKind::Map, ""},
    {ZELK_SHAPE_SET, "zelk_set", InputKind::Set, EmitterKind::Map, "Set"},
    {ZELK_SHAPE_ORDERED_MAP, "zelk_ordered_map", InputKind::Map, EmitterKind::OrderedMap, ""},
    {ZELK_SHAPE_ORDERED_SET, "zelk_ordered_set", InputKind::Set, EmitterKind::OrderedMap, "OrderedSet"},
}};

// Gives null for an unknown name, where macro_of throws for an unknown shape. The pointer refers
// to the static table, so it stays valid and is not to be freed.
const MacroDecl* find_macro(std::string_view name) {
  for (const MacroDecl& decl : kMacros) {
    if (decl.name == name) return &decl;
  }
  return nullptr;
}

const MacroDecl& macro_of(ZelkShape shape) {
  for (const MacroDecl& decl : kMacros) {
    if (decl.shape == shape) return decl;
  }
  throw shared::Panic("zelk: unknown table shape");
}

Result<std::vector<Entry>> read_input(const MacroDecl& decl, const TokenStream& input, Span call_site) {
  Parser parser(input, call_site);
  if (decl.input == InputKind::Map) {
    Result<Map> map = Map::parse(parser);
    if (!map) return std::move(map).error();
    // The move is spelled out because a member of a local object is not moved implicitly on
    // return; without it the entries would be copied.
    return std::move(map->entries);
  }
  Result<Set> set = Set::parse(parser);
  if (!set) return std::move(set).error();
  return std::move(set->entries);
}

// Checks a raw byte before it becomes an enum value: a code not listed here throws with its
// number.
ZelkHashKind hash_kind_of(std::uint8_t code) {
  switch (code) {
    case ZELK_HASH_SIP: return ZELK_HASH_SIP;
    case ZELK_HASH_FAST: return ZELK_HASH_FAST;
    default: throw shared::Panic("zelk: unknown table hash " + std::to_string(code));
  }
}

void emit_to(TokenSink& out, const MacroDecl& decl, std::span<const Entry> entries, const generator::HashState& state,
             ZelkHashKind hash) {
  // The sink type is named explicitly because emit_table's first parameter is a non-deduced
  // context. A set's wrapper is written around the map expression, so "OrderedSet" encloses an
  // OrderedMap.
  emit_table<TokenSink>(out, decl.emitter, decl.wrapper, TokenEntries(entries), state, type_paths(hash, false));
}

TokenStream emit(const MacroDecl& decl, std::span<const Entry> entries, generator::HashState state, Span call_site,
                 ZelkHashKind hash) {
  StreamSink out(call_site);
  emit_to(out, decl, entries, state, hash);
  return out.take();
}

void expand_to(TokenSink& out, const MacroDecl& decl, const TokenStream& input, Span call_site, PipelineHook* hook,
               ZelkHashKind hash) {
  // A parse error still yields output, namely compile_error calls in place of the table, while
  // failing to find a hash throws and yields no tokens.
  run_pipeline([&] { return read_input(decl, input, call_site); },
               [&](const MacroError& error) { out.append(compile_errors(error)); },
               // The macros' panic, a compile error at the call.
               [] { throw shared::Panic(std::string(generator::kNoHashMessage)); },
               [&](std::span<const Entry> entries, const generator::HashState& state) {
                 // This must be the same hash that policy_of receives below, or the emitted type
                 // would look keys up with another hash than the one that placed them.
                 emit_to(out, decl, entries, state, hash);
               },
               hook, policy_of(hash));
}

TokenStream expand(const MacroDecl& decl, const TokenStream& input, Span call_site, PipelineHook* hook,
                   ZelkHashKind hash) {
  StreamSink out(call_site);
  expand_to(out, decl, input, call_site, hook, hash);
  return out.take();
}

TokenStream zelk_map(const TokenStream& input, Span call_site) {
  return expand(macro_of(ZELK_SHAPE_MAP), input, call_site);
}
TokenStream zelk_set(const TokenStream& input, Span call_site) {
  return expand(macro_of(ZELK_SHAPE_SET), input, call_site);
}
TokenStream zelk_ordered_map(const TokenStream& input, Span call_site) {
  return expand(macro_of(ZELK_SHAPE_ORDERED_MAP), input, call_site);
}
TokenStream zelk_ordered_set(const TokenStream& input, Span call_site) {
  return expand(macro_of(ZELK_SHAPE_ORDERED_SET), input, call_site);
}

}  // namespace zelk::macros
