#include "zelk/macros/emit.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
TokenTree entry_tuple(const Entry& entry, Span span) {
  TokenTree tuple = TokenTree::group(Delimiter::Parenthesis, {}, span);
  const Expr& key = entry.key.expression;
  tuple.stream.reserve(key.end - key.begin + 1 + entry.value.end - entry.value.begin);
  key.append_tokens(tuple.stream);
  tuple.stream.push_back(TokenTree::punct(',', Spacing::Alone, span));
  entry.value.append_tokens(tuple.stream);
  return tuple;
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

  // Slot order is a permutation of the written order. The tuples are built
  // walking the entries in written order and stored at their slots, so the
  // user's trees are read front to back rather than at random.
  constexpr std::size_t kNoSlot = SIZE_MAX;
  std::vector<std::size_t> slot_of(entries.size(), kNoSlot);
  for (std::size_t slot = 0; slot < state.map.size(); ++slot) {
    std::size_t index = state.map[slot];
    if (index >= entries.size()) {
      // The generator's slot map must name existing entries only.
      throw shared::Panic("index out of bounds: the len is " + std::to_string(entries.size()) +
                          " but the index is " + std::to_string(index));
    }
    if (slot_of[index] != kNoSlot) {
      throw shared::Panic("broken hash state: entry " + std::to_string(index) + " is in two slots");
    }
    slot_of[index] = slot;
  }
  TokenStream list(state.map.empty() ? 0 : 2 * state.map.size() - 1);
  for (std::size_t slot = 1; slot < state.map.size(); ++slot) {
    list[2 * slot - 1] = TokenTree::punct(',', Spacing::Alone, call_site);
  }
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (slot_of[index] != kNoSlot) list[2 * slot_of[index]] = entry_tuple(entries[index], call_site);
  }
  slice_field(body, "entries", std::move(list));
  return finish("Map", std::move(body), call_site);
}

TokenStream build_ordered_map(std::span<const Entry> entries, generator::HashState state, Span call_site) {
  TokenBuilder body(call_site);
  key_and_disps(body, state);

  TokenBuilder idxs(call_site);
  idxs.stream().reserve(2 * state.map.size());
  for (std::size_t slot = 0; slot < state.map.size(); ++slot) {
    if (slot > 0) idxs.punct(',');
    idxs.integer(state.map[slot], "usize");
  }
  slice_field(body, "idxs", idxs.take());

  TokenBuilder list(call_site);
  list.stream().reserve(2 * entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) list.punct(',');
    list.append(entry_tuple(entries[i], call_site));
  }
  slice_field(body, "entries", list.take());
  return finish("OrderedMap", std::move(body), call_site);
}

}  // namespace zelk::macros
