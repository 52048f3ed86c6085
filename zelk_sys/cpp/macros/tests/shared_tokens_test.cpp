#include "zelk/macros/shared_tokens.h"

#include <gtest/gtest.h>

#include <utility>

namespace zelk::macros {
namespace {

TokenStream one_group(std::uint32_t span) {
  TokenStream tokens;
  tokens.push_back(TokenTree::group(Delimiter::Parenthesis, {}, Span{span}));
  return tokens;
}

// Every way of passing the tokens on leaves each holder with them or with
// nothing, and the tokens in place until the last holder ends (the
// sanitizer build sees a use after free or a leak here).
TEST(SharedTokens, CopiesShareAndTheLastHolderFrees) {
  SharedTokens first(one_group(7));
  const TokenStream* tokens = first.get();
  ASSERT_NE(tokens, nullptr);
  SharedTokens copy(first);
  EXPECT_EQ(copy.get(), tokens);
  SharedTokens assigned(one_group(8));
  assigned = first;
  EXPECT_EQ(assigned.get(), tokens);
  SharedTokens moved(std::move(first));
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(moved.get(), tokens);
  {
    const SharedTokens& same = copy;
    copy = same;
    EXPECT_EQ(copy.get(), tokens);
    SharedTokens& self = moved;
    moved = std::move(self);
    EXPECT_EQ(moved.get(), tokens);
  }
  copy = SharedTokens();
  assigned = std::move(copy);
  EXPECT_EQ(assigned.get(), nullptr);
  // One holder left, and the tokens still as made.
  ASSERT_EQ(moved.get()->size(), 1u);
  EXPECT_EQ((*moved.get())[0].span, Span{7});
}

TEST(SharedTokens, EmptyHoldsNothing) {
  const SharedTokens none;
  EXPECT_EQ(none.get(), nullptr);
  const SharedTokens copy(none);
  EXPECT_EQ(copy.get(), nullptr);
}

}  // namespace
}  // namespace zelk::macros
