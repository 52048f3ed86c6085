/*
 * Drops one owner of a token block and deletes it with the last.
 */
#include "zelk/macros/shared_tokens.h"

namespace zelk::macros {

void SharedTokens::release() noexcept {
  if (--block_->owners == 0) delete block_;
}

}  // namespace zelk::macros
