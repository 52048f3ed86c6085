#pragma once

// The constant value of a key, as evaluated at compile time from its tokens.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "zelk/macros/expr.h"
#include "zelk/shared/encoding.h"
#include "zelk/shared/vocabulary.h"

namespace zelk::macros {

// The 16 key kinds, numbered as the build-time tables' requests number them
// (zelk/shared/vocabulary.h); the variant index of ParsedKey::Value is the
// kind.
enum class KeyKind : std::uint8_t {
  String = ZELK_KEY_STRING,
  ByteString = ZELK_KEY_BYTE_STRING,
  Char = ZELK_KEY_CHAR,
  I8 = ZELK_KEY_I8,
  I16 = ZELK_KEY_I16,
  I32 = ZELK_KEY_I32,
  I64 = ZELK_KEY_I64,
  I128 = ZELK_KEY_I128,
  Isize = ZELK_KEY_ISIZE,
  U8 = ZELK_KEY_U8,
  U16 = ZELK_KEY_U16,
  U32 = ZELK_KEY_U32,
  U64 = ZELK_KEY_U64,
  U128 = ZELK_KEY_U128,
  Usize = ZELK_KEY_USIZE,
  Bool = ZELK_KEY_BOOL,
};

class ParsedKey {
 public:
  using Value = std::variant<std::string, std::vector<std::uint8_t>, char32_t, std::int8_t, std::int16_t, std::int32_t,
                             std::int64_t, shared::i128, std::int64_t, std::uint8_t, std::uint16_t, std::uint32_t,
                             std::uint64_t, shared::u128, std::uint64_t, bool>;

  explicit ParsedKey(Value value) : value_(std::move(value)) {}

  KeyKind kind() const { return static_cast<KeyKind>(value_.index()); }
  const Value& value() const { return value_; }

  // The key's value, or nothing when the expression is not one of the
  // accepted constant forms. Throws shared::Panic for integer digits that do
  // not fit the key's width.
  //
  // A negation gives what the compiler gives the emitted key: it negates the
  // literal's full value and wraps it to the width (-128i8 is -128, -129i8
  // is 127, -0xffi8 is 1). A negation of a negation negates that again
  // (- -5i8 is 5), and is absent where the compiler's negation would
  // overflow (- -128i8).
  static std::optional<ParsedKey> from_expr(const Expr& expr);

  friend bool operator==(const ParsedKey&, const ParsedKey&) = default;

 private:
  Value value_;
};

// The pointer width a `usize` or `isize` key needs: 16, 32 or 64 bits; 0
// for the other kinds.
unsigned pointer_width_needed(const ParsedKey& key);

// A table's keys are hashed on the machine that builds, which cannot see
// the target; a `usize` or `isize` key that a target's narrower pointer width
// cannot hold would be truncated there (where `overflowing_literals` is
// allowed) and never found. Such a table carries a compile error for each
// width that cannot hold its widest key, at the first key that needs the
// most: `index`; `needed` is 32 or 64 (the errors are then for 16-bit
// targets, or for 16- and 32-bit ones, each naming its target's width).
struct WidthGuard {
  std::size_t index = 0;
  unsigned needed = 0;
  // The pointer widths too narrow for the key: 16, then 32 if it needs 64.
  std::span<const unsigned> narrower() const;
  // The error on a target of pointer width `width`.
  std::string message(const ParsedKey& key, unsigned width) const;
};

// The guard of a table of `count` keys, key_at(i) giving the i-th, or
// nothing where every key fits a 16-bit target.
template <class KeyAt>
std::optional<WidthGuard> width_guard(std::size_t count, KeyAt key_at) {
  std::optional<WidthGuard> guard;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned needed = pointer_width_needed(key_at(i));
    if (needed > 16 && (!guard || needed > guard->needed)) guard = WidthGuard{i, needed};
  }
  return guard;
}

// Feeds the held value's encoding; the kind itself is never fed.
template <class Sink>
void zelk_hash(const ParsedKey& key, Sink& sink) {
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string>) {
          shared::zelk_hash(std::string_view(v), sink);
        } else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) {
          shared::zelk_hash(std::span<const std::uint8_t>(v), sink);
        } else if constexpr (std::is_same_v<V, char32_t>) {
          shared::zelk_hash(static_cast<std::uint32_t>(v), sink);
        } else {
          shared::zelk_hash(v, sink);
        }
      },
      key.value());
}

}  // namespace zelk::macros
