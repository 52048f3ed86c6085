#include "zelk/macros/entry.h"

#include <optional>
#include <utility>

#include "zelk/generator/generate_hash.h"
#include "zelk/macros/builder.h"
#include "zelk/macros/emit.h"
#include "zelk/macros/parser.h"

namespace zelk::macros {

// The four macros differ in these three columns and nothing else.
const std::array<MacroDecl, 4> kMacros = {{
    {"zelk_map", InputKind::Map, EmitterKind::Map, ""},
    {"zelk_set", InputKind::Set, EmitterKind::Map, "Set"},
    {"zelk_ordered_map", InputKind::Map, EmitterKind::OrderedMap, ""},
    {"zelk_ordered_set", InputKind::Set, EmitterKind::OrderedMap, "OrderedSet"},
}};

const MacroDecl* find_macro(std::string_view name) {
  for (const MacroDecl& decl : kMacros) {
    if (decl.name == name) return &decl;
  }
  return nullptr;
}

Result<std::vector<Entry>> read_input(const MacroDecl& decl, const TokenStream& input, Span call_site) {
  Parser parser(input, call_site);
  if (decl.input == InputKind::Map) {
    Result<Map> map = Map::parse(parser);
    if (!map) return std::move(map).error();
    return std::move(map->entries);
  }
  Result<Set> set = Set::parse(parser);
  if (!set) return std::move(set).error();
  return std::move(set->entries);
}

namespace {

// `zelk::Set { map:`, closed by the caller after the map expression.
void open_set(TokenSink& out, std::string_view wrapper) {
  out.ident("zelk");
  out.path_separator();
  out.ident(wrapper);
  out.open(Delimiter::Brace);
  out.ident("map");
  out.punct(':');
}

// `#[cfg(<narrower targets>)] ::core::compile_error! { "..." }` at the key
// that decides (see WidthGuard), or nothing.
TokenStream narrow_target_guard(std::span<const Entry> entries) {
  const std::optional<WidthGuard> guard =
      width_guard(entries.size(), [&](std::size_t i) -> const ParsedKey& { return entries[i].key.constant; });
  if (!guard) return {};
  const Entry& entry = entries[guard->index];
  const MacroError error = MacroError::spanning(entry.key.expression, guard->message(entry.key.constant));
  const Span at = error.messages[0].start;
  auto width = [&](TokenBuilder& b, std::string_view bits) { b.ident("target_pointer_width").punct('=').string(bits); };
  TokenBuilder condition(at);
  if (guard->needed == 64) {
    TokenBuilder widths(at);
    width(widths, "16");
    widths.punct(',');
    width(widths, "32");
    condition.ident("any").group(Delimiter::Parenthesis, widths.take());
  } else {
    width(condition, "16");
  }
  TokenBuilder attribute(at);
  attribute.ident("cfg").group(Delimiter::Parenthesis, condition.take());
  TokenBuilder out(at);
  out.punct('#').group(Delimiter::Bracket, attribute.take());
  for (TokenTree& tree : compile_errors(error)) out.append(std::move(tree));
  return out.take();
}

}  // namespace

TokenStream wrap_set(std::string_view wrapper, TokenStream map_expression, Span call_site) {
  StreamSink out(call_site);
  open_set(out, wrapper);
  out.append(std::move(map_expression));
  out.close();
  return out.take();
}

void emit_to(TokenSink& out, const MacroDecl& decl, std::span<const Entry> entries, const generator::HashState& state) {
  // `{ <guard> <table> }` where a key needs a wider usize than some targets
  // have; the table alone otherwise.
  TokenStream guards = narrow_target_guard(entries);
  const bool guarded = !guards.empty();
  if (guarded) {
    out.open(Delimiter::Brace);
    out.append(std::move(guards));
  }
  if (!decl.wrapper.empty()) open_set(out, decl.wrapper);
  if (decl.emitter == EmitterKind::Map) {
    emit_map(out, entries, state);
  } else {
    emit_ordered_map(out, entries, state);
  }
  if (!decl.wrapper.empty()) out.close();
  if (guarded) out.close();
}

TokenStream emit(const MacroDecl& decl, std::span<const Entry> entries, generator::HashState state, Span call_site) {
  StreamSink out(call_site);
  emit_to(out, decl, entries, state);
  return out.take();
}

TokenStream compile_errors(const MacroError& error) {
  TokenStream out;
  for (const ErrorMessage& message : error.messages) {
    TokenBuilder at_start(message.start);
    at_start.path_separator().ident("core").path_separator().ident("compile_error").punct('!');
    TokenBuilder at_end(message.end);
    at_end.string(message.text);
    // The braces, not only the text, belong at the end span.
    at_start.append(TokenTree::group(Delimiter::Brace, at_end.take(), message.end));
    for (TokenTree& tree : at_start.stream()) out.push_back(std::move(tree));
  }
  return out;
}

void expand_to(TokenSink& out, const MacroDecl& decl, const TokenStream& input, Span call_site) {
  Result<std::vector<Entry>> entries = read_input(decl, input, call_site);
  if (!entries) {
    out.append(compile_errors(entries.error()));
    return;
  }
  generator::HashState state = generator::generate_hash(std::span<const Entry>(*entries));
  emit_to(out, decl, *entries, state);
}

TokenStream expand(const MacroDecl& decl, const TokenStream& input, Span call_site) {
  StreamSink out(call_site);
  expand_to(out, decl, input, call_site);
  return out.take();
}

TokenStream zelk_map(const TokenStream& input, Span call_site) { return expand(kMacros[0], input, call_site); }
TokenStream zelk_set(const TokenStream& input, Span call_site) { return expand(kMacros[1], input, call_site); }
TokenStream zelk_ordered_map(const TokenStream& input, Span call_site) { return expand(kMacros[2], input, call_site); }
TokenStream zelk_ordered_set(const TokenStream& input, Span call_site) { return expand(kMacros[3], input, call_site); }

}  // namespace zelk::macros
