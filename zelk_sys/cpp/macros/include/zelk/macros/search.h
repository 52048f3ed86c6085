#pragma once

// The hash search over the two kinds of key list the core searches: a macro
// call's entries and a build-time table's keys. The search (search_hash,
// which run_pipeline calls) and its per-key hashing are where a large
// table's time goes, so each is instantiated once, in search.cpp and
// table_search.cpp, which the crate's build script compiles in the hot
// unit; the sources that run the pipeline only call them.

#include <span>

#include "zelk/generator/generate_hash.h"
#include "zelk/generator/hash_state.h"
#include "zelk/macros/input.h"
#include "zelk/macros/key.h"

namespace zelk::generator {

extern template SearchResult search_hash<macros::Entry>(std::span<const macros::Entry> entries, HashPolicy policy);
extern template SearchResult search_hash<macros::ParsedKey>(std::span<const macros::ParsedKey> entries,
                                                            HashPolicy policy);

}  // namespace zelk::generator
