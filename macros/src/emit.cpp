#include "zelk/macros/emit.h"

#include <string>
#include <string_view>
#include <utility>

#include "zelk/macros/builder.h"
#include "zelk/shared/panic.h"

namespace zelk::macros {
namespace {

// "zelk::Map", "zelk::OrderedMap": no leading "::", so that the user's own
// `zelk` in scope decides which crate it is.
void type_path(TokenBuilder& out, std::string_view type) {
  out.ident("zelk").path_separator().ident(type);
}

// `name: & [ items ] ,`
void slice_field(TokenBuilder& body, std::string_view name, TokenStream items) {
  body.ident(name).punct(':').punct('&').group(Delimiter::Bracket, std::move(items)).punct(',');
}

TokenStream disps_list(const generator::HashState& state, Span span) {
  TokenBuilder list(span);
  for (std::size_t i = 0; i < state.disps.size(); ++i) {
    if (i > 0) list.punct(',');
    TokenBuilder pair(span);
    pair.integer(state.disps[i].first, "u32").punct(',').integer(state.disps[i].second, "u32");
    list.group(Delimiter::Parenthesis, pair.take());
  }
  return list.take();
}

// `(key, value)` with the user's own trees, which keep their spans.
void entry_tuple(TokenBuilder& list, const Entry& entry) {
  TokenBuilder tuple(list.span());
  entry.key.expression.append_tokens(tuple.stream());
  tuple.punct(',');
  entry.value.append_tokens(tuple.stream());
  list.group(Delimiter::Parenthesis, tuple.take());
}

// `key: K, disps: &[...],`: the head both kinds share.
void key_and_disps(TokenBuilder& body, const generator::HashState& state) {
  body.ident("key").punct(':').integer(state.key, "u64").punct(',');
  slice_field(body, "disps", disps_list(state, body.span()));
}

TokenStream finish(std::string_view type, TokenBuilder body, Span span) {
  TokenBuilder out(span);
  type_path(out, type);
  out.group(Delimiter::Brace, body.take());
  return out.take();
}

}  // namespace

TokenStream build_map(std::span<const Entry> entries, generator::HashState state, Span call_site) {
  TokenBuilder body(call_site);
  key_and_disps(body, state);

  TokenBuilder list(call_site);
  for (std::size_t slot = 0; slot < state.map.size(); ++slot) {
    std::size_t index = state.map[slot];
    if (index >= entries.size()) {
      // The generator's slot map must name existing entries only.
      throw shared::Panic("index out of bounds: the len is " + std::to_string(entries.size()) +
                          " but the index is " + std::to_string(index));
    }
    if (slot > 0) list.punct(',');
    entry_tuple(list, entries[index]);
  }
  slice_field(body, "entries", list.take());
  return finish("Map", std::move(body), call_site);
}

TokenStream build_ordered_map(std::span<const Entry> entries, generator::HashState state, Span call_site) {
  TokenBuilder body(call_site);
  key_and_disps(body, state);

  TokenBuilder idxs(call_site);
  for (std::size_t slot = 0; slot < state.map.size(); ++slot) {
    if (slot > 0) idxs.punct(',');
    idxs.integer(state.map[slot], "usize");
  }
  slice_field(body, "idxs", idxs.take());

  TokenBuilder list(call_site);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) list.punct(',');
    entry_tuple(list, entries[i]);
  }
  slice_field(body, "entries", list.take());
  return finish("OrderedMap", std::move(body), call_site);
}

}  // namespace zelk::macros
