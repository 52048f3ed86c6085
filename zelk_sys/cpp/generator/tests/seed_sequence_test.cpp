/*
 * Checks the key sequence against the contract's rows, one draw per row, and checks that instances
 * share no state.
 */
#include "zelk/generator/seed_sequence.h"

#include <gtest/gtest.h>

#include "zelk/test_support/contract_file.h"

namespace zelk::generator {
namespace {

TEST(KeySeedSequence, GivesTheContractValuesInOrder) {
  const auto rows = test_support::read_contract("seed");
  KeySeedSequence seq;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].number("i"), i) << "seed rows must be consecutive from 0";
    EXPECT_EQ(seq.next_key(), rows[i].number("value")) << "i=" << i;
  }
}

TEST(KeySeedSequence, EverySequenceStartsAfresh) {
  KeySeedSequence a;
  for (int i = 0; i < 5; ++i) a.next_key();
  KeySeedSequence b, c;
  // With shared state, b and c would take alternate draws and differ.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(b.next_key(), c.next_key()) << i;
  static_assert(KeySeedSequence::kKeySeed == 1234567890);
  // Compiles only while construction and next_key() stay usable in constant expressions.
  static_assert(KeySeedSequence().next_key() == 12913932095322966823ULL);
}

}  // namespace
}  // namespace zelk::generator
