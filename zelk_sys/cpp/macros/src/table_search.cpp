// The search over a build-time table's keys (see zelk/macros/search.h).

#include "zelk/macros/search.h"

namespace zelk::generator {

template SearchResult search_hash<macros::ParsedKey>(std::span<const macros::ParsedKey> entries, HashPolicy policy);

}  // namespace zelk::generator
