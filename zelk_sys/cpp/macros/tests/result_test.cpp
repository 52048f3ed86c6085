#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "zelk/macros/error.h"

namespace zelk::macros {
namespace {

// Both sides own memory on the heap, so that a copy that shares it, a
// destruction too many or one too few shows under the sanitizers.
using Held = Result<std::string, std::vector<std::string>>;

// Copying is there only where both sides copy; moving is always there and
// never throws.
static_assert(std::is_copy_constructible_v<Held> && std::is_copy_assignable_v<Held>);
static_assert(std::is_nothrow_move_constructible_v<Held> && std::is_nothrow_move_assignable_v<Held>);
static_assert(!std::is_copy_constructible_v<Result<std::unique_ptr<int>>>);
static_assert(!std::is_copy_assignable_v<Result<std::unique_ptr<int>>>);
static_assert(!std::is_copy_constructible_v<Result<int, std::unique_ptr<int>>>);
static_assert(std::is_nothrow_move_constructible_v<Result<std::unique_ptr<int>>>);
static_assert(std::is_nothrow_move_assignable_v<Result<int, std::unique_ptr<int>>>);

// Texts longer than any string keeps in itself, so that each lives on the heap.
const std::string kValue = "the value, long enough to be held on the heap";
const std::string kError = "the error, long enough to be held on the heap";

Held make(bool ok, const std::string& suffix) {
  if (ok) return Held(kValue + suffix);
  return Held(std::vector<std::string>{kError + suffix});
}

// "ok <text>" or "error <text>".
std::string describe(const Held& r) { return r.ok() ? "ok " + r.value() : "error " + r.error().at(0); }

enum class Op { Copy, Move, CopyAssign, MoveAssign, SelfCopyAssign, SelfMoveAssign };

TEST(Result, CopiesMovesAndAssignmentsKeepTheHeldSide) {
  struct Case {
    bool source_ok;
    Op op;
    // For the assignments: what the target held before.
    bool target_ok;
  };
  const Case cases[] = {
      {true, Op::Copy, true},           {false, Op::Copy, true},
      {true, Op::Move, true},           {false, Op::Move, true},
      {true, Op::CopyAssign, true},     {true, Op::CopyAssign, false},
      {false, Op::CopyAssign, true},    {false, Op::CopyAssign, false},
      {true, Op::MoveAssign, true},     {true, Op::MoveAssign, false},
      {false, Op::MoveAssign, true},    {false, Op::MoveAssign, false},
      {true, Op::SelfCopyAssign, true}, {false, Op::SelfCopyAssign, true},
      {true, Op::SelfMoveAssign, true}, {false, Op::SelfMoveAssign, true},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.source_ok ? "ok" : "error") + " op " +
                              std::to_string(static_cast<int>(c.op)) + " onto " + (c.target_ok ? "ok" : "error");
    const std::string expected = (c.source_ok ? "ok " + kValue : "error " + kError) + " (source)";
    Held source = make(c.source_ok, " (source)");
    switch (c.op) {
      case Op::Copy: {
        Held copy(source);
        EXPECT_EQ(describe(copy), expected) << label;
        EXPECT_EQ(describe(source), expected) << label;  // the source is untouched
        break;
      }
      case Op::Move: {
        Held moved(std::move(source));
        EXPECT_EQ(describe(moved), expected) << label;
        EXPECT_EQ(source.ok(), c.source_ok) << label;  // moved from, still on its side
        break;
      }
      case Op::CopyAssign: {
        Held target = make(c.target_ok, " (target)");
        target = source;
        EXPECT_EQ(describe(target), expected) << label;
        EXPECT_EQ(describe(source), expected) << label;
        break;
      }
      case Op::MoveAssign: {
        Held target = make(c.target_ok, " (target)");
        target = std::move(source);
        EXPECT_EQ(describe(target), expected) << label;
        EXPECT_EQ(source.ok(), c.source_ok) << label;
        break;
      }
      case Op::SelfCopyAssign: {
        Held& alias = source;
        source = alias;
        EXPECT_EQ(describe(source), expected) << label;
        break;
      }
      case Op::SelfMoveAssign: {
        Held& alias = source;
        source = std::move(alias);
        EXPECT_EQ(describe(source), expected) << label;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace zelk::macros
