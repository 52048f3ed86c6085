#pragma once

#include <string_view>

namespace zelk::macros {

// The strict and reserved keywords of edition 2021, and `_`: words that are
// never a plain identifier unless written raw.
bool is_reserved(std::string_view word);

}  // namespace zelk::macros
