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
  list.stream().reserve(2 * state.disps.size());
  for (std::size_t i = 0; i < state.disps.size(); ++i) {
    if (i > 0) list.punct(',');
    TokenBuilder pair(span);
    pair.stream().reserve(3);
    pair.integer(state.disps[i].first, "u32").punct(',').integer(state.disps[i].second, "u32");
    list.group(Delimiter::Parenthesis, pair.take());
  }
  return list.take();
}

// Appends `(key, value)` with the user's own trees, which keep their spans.
void append_entry_tuple(TokenStream& out, const Entry& entry, Span span) {
  TokenTree& tuple = out.emplace_back(TokenTree::group(Delimiter::Parenthesis, {}, span));
  const Expr& key = entry.key.expression;
  tuple.stream.reserve(key.end - key.begin + 1 + entry.value.end - entry.value.begin);
  key.append_tokens(tuple.stream);
  tuple.stream.push_back(TokenTree::punct(',', Spacing::Alone, span));
  entry.value.append_tokens(tuple.stream);
}

// Fetches ahead what the tuple of `entry` will read: first the entry's two
// expressions, later (when they have arrived) the user's trees they name.
void prefetch_entry(const Entry& entry) {
  __builtin_prefetch(&entry.key.expression.stream);
  __builtin_prefetch(&entry.value.stream);
}
void prefetch_trees(const Entry& entry) {
  const Expr& key = entry.key.expression;
  if (key.end > key.begin) __builtin_prefetch(&key.first_token());
  if (entry.value.end > entry.value.begin) __builtin_prefetch(&entry.value.first_token());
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

  // The generator's slot map must name existing entries only, each once.
  std::vector<bool> placed(entries.size());
  for (std::size_t slot = 0; slot < state.map.size(); ++slot) {
    std::size_t index = state.map[slot];
    if (index >= entries.size()) {
      throw shared::Panic("index out of bounds: the len is " + std::to_string(entries.size()) +
                          " but the index is " + std::to_string(index));
    }
    if (placed[index]) {
      throw shared::Panic("broken hash state: entry " + std::to_string(index) + " is in two slots");
    }
    placed[index] = true;
  }
  // The list is written front to back, in slot order, so that its tuples
  // also lie in memory in the order they are later read and freed; the
  // entries, visited in that order at random, are fetched ahead.
  constexpr std::size_t kAhead = 8;
  const std::size_t slots = state.map.size();
  TokenStream list;
  list.reserve(slots == 0 ? 0 : 2 * slots - 1);
  for (std::size_t slot = 0; slot < slots; ++slot) {
    if (slot + 2 * kAhead < slots) prefetch_entry(entries[state.map[slot + 2 * kAhead]]);
    if (slot + kAhead < slots) prefetch_trees(entries[state.map[slot + kAhead]]);
    if (slot > 0) list.push_back(TokenTree::punct(',', Spacing::Alone, call_site));
    append_entry_tuple(list, entries[state.map[slot]], call_site);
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
    append_entry_tuple(list.stream(), entries[i], call_site);
  }
  slice_field(body, "entries", list.take());
  return finish("OrderedMap", std::move(body), call_site);
}

}  // namespace zelk::macros
