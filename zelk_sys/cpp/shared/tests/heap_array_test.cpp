#include "zelk/shared/heap_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace zelk::shared {
namespace {

// The array passes from holder to holder whole, and each ends with one
// array or none (the sanitizer build sees a double free or a leak here).
TEST(HeapArray, MovesAndResetsKeepOneOwner) {
  HeapArray<std::uint32_t> first(3);
  for (std::uint32_t i = 0; i < 3; ++i) first[i] = 10 + i;
  std::uint32_t* data = first.get();
  HeapArray<std::uint32_t> moved(std::move(first));
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(moved.get(), data);
  HeapArray<std::uint32_t> assigned(1);
  assigned = std::move(moved);
  EXPECT_EQ(moved.get(), nullptr);
  ASSERT_EQ(assigned.get(), data);
  HeapArray<std::uint32_t>& self = assigned;
  assigned = std::move(self);
  ASSERT_EQ(assigned.get(), data);
  EXPECT_EQ(assigned[2], 12u);
  assigned.reset(5);
  assigned[4] = 7;
  EXPECT_EQ(assigned[4], 7u);
  const HeapArray<std::uint32_t> none;
  EXPECT_EQ(none.get(), nullptr);
}

}  // namespace
}  // namespace zelk::shared
