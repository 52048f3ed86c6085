#pragma once

#include <stdexcept>
#include <string>

namespace zelk::shared {

// The one exception type of zelk's own panics: a failure that is not a user
// error (a key that cannot fit its width, a search that cannot succeed, a
// broken invariant). The entry point lets it through; the host boundary turns
// its message into the compiler's "proc macro panicked".
class Panic : public std::runtime_error {
 public:
  explicit Panic(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zelk::shared
