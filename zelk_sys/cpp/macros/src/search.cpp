// The search over a macro call's entries (see zelk/macros/search.h).

#include "zelk/macros/search.h"

namespace zelk::generator {

template SearchResult search_hash<macros::Entry>(std::span<const macros::Entry> entries, HashPolicy policy);

}  // namespace zelk::generator
