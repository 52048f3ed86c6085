#pragma once

// Tokens of the library's own that expressions read from (the unit value of
// a set entry), shared by every copy of those expressions and freed with the
// last. A count of its own in place of std::shared_ptr, whose <memory> every
// unit of the core that a user's build compiles would otherwise parse; the
// count is not atomic, as a macro call runs on one thread and shares nothing
// with another call.

#include <cstddef>
#include <utility>

#include "zelk/macros/token.h"

namespace zelk::macros {

class SharedTokens {
 public:
  SharedTokens() = default;
  explicit SharedTokens(TokenStream tokens) : block_(new Block{1, std::move(tokens)}) {}
  SharedTokens(const SharedTokens& other) noexcept : block_(other.block_) {
    if (block_ != nullptr) ++block_->owners;
  }
  SharedTokens(SharedTokens&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  SharedTokens& operator=(const SharedTokens& other) noexcept {
    SharedTokens copy(other);
    std::swap(block_, copy.block_);
    return *this;
  }
  SharedTokens& operator=(SharedTokens&& other) noexcept {
    SharedTokens taken(std::move(other));
    std::swap(block_, taken.block_);
    return *this;
  }
  ~SharedTokens() {
    if (block_ != nullptr) release();
  }

  // The tokens, or null when nothing is owned.
  const TokenStream* get() const noexcept { return block_ != nullptr ? &block_->tokens : nullptr; }

 private:
  struct Block {
    std::size_t owners;
    TokenStream tokens;
  };
  // Out of line: inlined into a run of assignments, the release after
  // another of the same tokens reads to GCC 12 as a use after free.
  void release() noexcept;

  Block* block_ = nullptr;
};

}  // namespace zelk::macros
