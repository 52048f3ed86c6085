#include "zelk/macros/emit.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelk/shared/panic.h"
#include "zelk/shared/portable.h"

namespace zelk::macros {

void StreamSink::close() {
  if (delimiters_.empty()) throw shared::Panic("zelk_macros: a group closed that was not open");
  TokenStream inner = std::move(open_.back());
  open_.pop_back();
  top().push_back(TokenTree::group(delimiters_.back(), std::move(inner), span_));
  delimiters_.pop_back();
}

void StreamSink::append(TokenStream trees) {
  top().insert(top().end(), std::make_move_iterator(trees.begin()), std::make_move_iterator(trees.end()));
}

namespace {

// `(key, value)` with the user's own trees, which keep their spans.
void entry_tuple(TokenSink& out, const Entry& entry) {
  const Expr& key = entry.key.expression;
  out.open(Delimiter::Parenthesis);
  out.expect(key.end - key.begin + 1 + entry.value.end - entry.value.begin);
  out.trees(key);
  out.punct(',');
  out.trees(entry.value);
  out.close();
}

// Fetches ahead what the tuple of `entry` will read: first the entry's two
// expressions, later (when they have arrived) the user's trees they name.
void prefetch_entry(const Entry& entry) {
  ZELK_PREFETCH(&entry.key.expression.stream);
  ZELK_PREFETCH(&entry.value.stream);
}
void prefetch_trees(const Entry& entry) {
  const Expr& key = entry.key.expression;
  if (key.end > key.begin) ZELK_PREFETCH(&key.first_token());
  if (entry.value.end > entry.value.begin) ZELK_PREFETCH(&entry.value.first_token());
}

}  // namespace

void StreamSink::entry_list(std::span<const Entry> entries, std::optional<std::span<const std::size_t>> order) {
  // The tuples are written front to back; entries visited at random (in
  // slot order) are fetched ahead.
  constexpr std::size_t kAhead = 8;
  const std::size_t count = order ? order->size() : entries.size();
  auto at = [&](std::size_t k) -> const Entry& { return entries[order ? (*order)[k] : k]; };
  expect(count == 0 ? 0 : 2 * count - 1);
  for (std::size_t k = 0; k < count; ++k) {
    if (k + 2 * kAhead < count) prefetch_entry(at(k + 2 * kAhead));
    if (k + kAhead < count) prefetch_trees(at(k + kAhead));
    if (k > 0) punct(',');
    entry_tuple(*this, at(k));
  }
}

TokenStream StreamSink::take() {
  if (!delimiters_.empty()) throw shared::Panic("zelk_macros: a group left open");
  return std::move(open_.front());
}

namespace {

// "zelk::Map", "zelk::OrderedMap": no leading "::", so that the user's own
// `zelk` in scope decides which crate it is.
void type_path(TokenSink& out, std::string_view type) {
  out.ident("zelk");
  out.path_separator();
  out.ident(type);
}

// `name: & [`, closed by end_slice_field.
void begin_slice_field(TokenSink& out, std::string_view name) {
  out.ident(name);
  out.punct(':');
  out.punct('&');
  out.open(Delimiter::Bracket);
}

// `] ,`
void end_slice_field(TokenSink& out) {
  out.close();
  out.punct(',');
}

// `key: K, disps: &[(a, b), ...],`: the head both kinds share.
void key_and_disps(TokenSink& out, const generator::HashState& state) {
  out.ident("key");
  out.punct(':');
  out.integer(state.key, "u64");
  out.punct(',');
  begin_slice_field(out, "disps");
  out.expect(state.disps.empty() ? 0 : 2 * state.disps.size() - 1);
  for (std::size_t i = 0; i < state.disps.size(); ++i) {
    if (i > 0) out.punct(',');
    out.open(Delimiter::Parenthesis);
    out.expect(3);
    out.integer(state.disps[i].first, "u32");
    out.punct(',');
    out.integer(state.disps[i].second, "u32");
    out.close();
  }
  end_slice_field(out);
}

void open_body(TokenSink& out, std::string_view type) {
  type_path(out, type);
  out.open(Delimiter::Brace);
}

}  // namespace

void emit_map(TokenSink& out, std::span<const Entry> entries, const generator::HashState& state) {
  // The generator's slot map must name existing entries only, each once.
  std::vector<bool> placed(entries.size());
  for (std::size_t slot = 0; slot < state.map.size(); ++slot) {
    std::size_t index = state.map[slot];
    if (index >= entries.size()) {
      throw shared::Panic("index out of bounds: the len is " + std::to_string(entries.size()) + " but the index is " +
                          std::to_string(index));
    }
    if (placed[index]) {
      throw shared::Panic("broken hash state: entry " + std::to_string(index) + " is in two slots");
    }
    placed[index] = true;
  }
  open_body(out, "Map");
  key_and_disps(out, state);
  begin_slice_field(out, "entries");
  out.entry_list(entries, state.map);
  end_slice_field(out);
  out.close();
}

void emit_ordered_map(TokenSink& out, std::span<const Entry> entries, const generator::HashState& state) {
  open_body(out, "OrderedMap");
  key_and_disps(out, state);
  begin_slice_field(out, "idxs");
  out.expect(state.map.empty() ? 0 : 2 * state.map.size() - 1);
  for (std::size_t slot = 0; slot < state.map.size(); ++slot) {
    if (slot > 0) out.punct(',');
    out.integer(state.map[slot], "usize");
  }
  end_slice_field(out);
  begin_slice_field(out, "entries");
  out.entry_list(entries, std::nullopt);
  end_slice_field(out);
  out.close();
}

TokenStream build_map(std::span<const Entry> entries, generator::HashState state, Span call_site) {
  StreamSink out(call_site);
  emit_map(out, entries, state);
  return out.take();
}

TokenStream build_ordered_map(std::span<const Entry> entries, generator::HashState state, Span call_site) {
  StreamSink out(call_site);
  emit_ordered_map(out, entries, state);
  return out.take();
}

}  // namespace zelk::macros
