#pragma once

// The map expressions: struct literals of zelk::Map and zelk::OrderedMap
// that carry the hash key, the displacement pairs, the slot-to-entry index
// table (ordered kind only) and the user's own key and value tokens.

#include <span>

#include "zelk/generator/hash_state.h"
#include "zelk/macros/input.h"
#include "zelk/macros/token.h"

namespace zelk::macros {

// zelk::Map { key: K, disps: &[(a, b), ...], entries: &[(k, v), ...], }
// with the entries in slot order. Every created token is at `call_site`.
// Throws shared::Panic if the state names an entry index out of range or
// one entry in two slots (a broken search, never valid input).
TokenStream build_map(std::span<const Entry> entries, generator::HashState state, Span call_site);

// zelk::OrderedMap { key: K, disps: &[...], idxs: &[i, ...], entries: &[...], }
// with the entries in the order written and idxs mapping slot to position.
TokenStream build_ordered_map(std::span<const Entry> entries, generator::HashState state, Span call_site);

}  // namespace zelk::macros
