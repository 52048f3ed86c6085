#pragma once

// The constant value of a key, as evaluated at compile time from its tokens.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zelk/macros/expr.h"
#include "zelk/shared/encoding.h"
#include "zelk/shared/portable.h"
#include "zelk/shared/vocabulary.h"

namespace zelk::macros {

// The key kinds, numbered as the build-time tables' requests number them:
// the rows of ZELK_KEY_KINDS (zelk/shared/vocabulary.h).
#define ZELK_KEY_KIND_ENUMERATOR(name, cxx, code, type, suffix, bits, is_signed) cxx = code,
enum class KeyKind : std::uint8_t { ZELK_KEY_KINDS(ZELK_KEY_KIND_ENUMERATOR) };
#undef ZELK_KEY_KIND_ENUMERATOR

// What a kind's row says of it.
struct KeyKindInfo {
  KeyKind kind;
  // The Rust type, as messages name it.
  std::string_view type;
  // An integer literal's suffix; empty for the kinds that have none.
  std::string_view suffix;
  // The width in bits of a scalar's value (a char's 32, a bool's 8, an
  // `isize` or `usize` 64); 0 for text and bytes.
  unsigned bits;
  bool is_signed;
};

#define ZELK_KEY_KIND_INFO(name, cxx, code, type, suffix, bits, is_signed) \
  KeyKindInfo{KeyKind::cxx, type, suffix, bits, is_signed != 0},
// Every kind's row, indexed by its code.
inline constexpr KeyKindInfo kKeyKinds[] = {ZELK_KEY_KINDS(ZELK_KEY_KIND_INFO)};
#undef ZELK_KEY_KIND_INFO

inline constexpr KeyKind kLastKeyKind = kKeyKinds[std::size(kKeyKinds) - 1].kind;

static_assert(std::size(kKeyKinds) == ZELK_KEY_KIND_COUNT);
static_assert(
    [] {
      // The rows' codes run from 0 in order, so that a code indexes kKeyKinds.
      for (std::size_t code = 0; code < std::size(kKeyKinds); ++code) {
        if (static_cast<std::size_t>(kKeyKinds[code].kind) != code) return false;
      }
      return true;
    }(),
    "the rows of ZELK_KEY_KINDS must be numbered 0, 1, 2, ... in order");

constexpr const KeyKindInfo& key_kind_info(KeyKind kind) { return kKeyKinds[static_cast<std::size_t>(kind)]; }

constexpr unsigned scalar_width(KeyKind kind) { return key_kind_info(kind).bits; }

constexpr bool is_signed(KeyKind kind) { return key_kind_info(kind).is_signed; }

// A key's value with its kind beside it. Every scalar kind (the integers,
// char and bool) is held as one 128-bit pattern: its value's bits at the
// kind's width (two's complement for the signed kinds), zero above it; a
// kind of variable length (a row of width 0: a string, a byte string) as
// its bytes in a buffer of its own. The storage is
// a plain union rather than a std::variant: copying, comparing and reading a
// key then instantiates nothing in each unit of the core's build, and the
// accessors, inlined at every level, cost no call in the hash search's and
// the writing's loops.
class ParsedKey {
 public:
  static ParsedKey string(std::string_view text) {
    return ParsedKey(KeyKind::String, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  static ParsedKey byte_string(std::span<const std::uint8_t> bytes) {
    return ParsedKey(KeyKind::ByteString, bytes.data(), bytes.size());
  }
  // A scalar kind with the low scalar_width(kind) bits of `bits`.
  static ParsedKey scalar(KeyKind kind, shared::u128 bits);

  ParsedKey(const ParsedKey& other) : kind_(other.kind_), size_(other.size_), value_(other.value_) {
    if (on_heap()) init_bytes(other.value_.heap, size_);
  }
  ParsedKey(ParsedKey&& other) noexcept : kind_(other.kind_), size_(other.size_), value_(other.value_) {
    other.release();
  }
  ParsedKey& operator=(const ParsedKey& other) {
    if (this != &other) *this = ParsedKey(other);
    return *this;
  }
  ParsedKey& operator=(ParsedKey&& other) noexcept {
    if (this != &other) {
      free_bytes();
      kind_ = other.kind_;
      size_ = other.size_;
      value_ = other.value_;
      other.release();
    }
    return *this;
  }
  ~ParsedKey() { free_bytes(); }

  ZELK_ALWAYS_INLINE KeyKind kind() const { return kind_; }

  // Whether the key is a run of bytes rather than a scalar's bits: its
  // kind's row has no width.
  ZELK_ALWAYS_INLINE bool variable() const { return scalar_width(kind_) == 0; }

  // The held value of a String, ByteString or scalar key.
  ZELK_ALWAYS_INLINE std::string_view text() const {
    assert(kind_ == KeyKind::String);
    return std::string_view(reinterpret_cast<const char*>(data()), size_);
  }
  ZELK_ALWAYS_INLINE std::span<const std::uint8_t> bytes() const {
    assert(kind_ == KeyKind::ByteString);
    return std::span<const std::uint8_t>(data(), size_);
  }
  // A key of variable length's bytes, whatever its kind (a String's UTF-8).
  ZELK_ALWAYS_INLINE std::span<const std::uint8_t> variable_bytes() const {
    assert(variable());
    return std::span<const std::uint8_t>(data(), size_);
  }
  ZELK_ALWAYS_INLINE shared::u128 bits() const {
    assert(!variable());
    return value_.bits;
  }
  // A signed kind's value, its bits sign-extended.
  shared::i128 signed_value() const;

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

  // The same kind and value.
  friend bool operator==(const ParsedKey& a, const ParsedKey& b) {
    if (a.kind_ != b.kind_) return false;
    if (!a.variable()) return a.value_.bits == b.value_.bits;
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data(), b.data(), a.size_) == 0);
  }

 private:
  // A String's UTF-8 or a ByteString's bytes: in the key itself up to
  // kLocal bytes, as the standard library's strings keep short ones (a
  // table's keys then sit side by side in memory), else in a buffer of its
  // own (new[]).
  static constexpr std::size_t kLocal = 16;
  union Value {
    std::uint8_t* heap;
    std::uint8_t local[kLocal];
    shared::u128 bits;
  };

  ParsedKey(KeyKind kind, shared::u128 bits) : kind_(kind) { value_.bits = bits; }
  ParsedKey(KeyKind kind, const std::uint8_t* data, std::size_t size) : kind_(kind), size_(size) {
    if (on_heap()) {
      init_bytes(data, size);
    } else if (size != 0) {
      std::memcpy(value_.local, data, size);
    }
  }

  ZELK_ALWAYS_INLINE bool on_heap() const { return size_ > kLocal; }
  ZELK_ALWAYS_INLINE const std::uint8_t* data() const { return on_heap() ? value_.heap : value_.local; }
  void init_bytes(const std::uint8_t* data, std::size_t size) {
    value_.heap = new std::uint8_t[size];
    std::memcpy(value_.heap, data, size);
  }
  void free_bytes() noexcept {
    if (on_heap()) delete[] value_.heap;
  }
  // After a move: a moved-from text key is empty.
  void release() noexcept { size_ = 0; }

  KeyKind kind_;
  // The length of a String or ByteString, 0 for the scalars.
  std::size_t size_ = 0;
  Value value_{};
};

static_assert([] {
  // A scalar is held in 128 bits.
  for (const KeyKindInfo& info : kKeyKinds) {
    if (info.bits > 128) return false;
  }
  return true;
}());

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

// Feeds the held value's encoding; the kind itself is never fed. A key of
// variable length feeds its bytes; a scalar its bits at its width,
// little-endian, as the value's own type does (a bool's 0 or 1 as one byte).
template <class Sink>
void zelk_hash(const ParsedKey& key, Sink& sink) {
  if (key.variable()) {
    shared::zelk_hash(key.variable_bytes(), sink);
    return;
  }
  const shared::u128 bits = key.bits();
  switch (scalar_width(key.kind())) {
    case 8: shared::zelk_hash(static_cast<std::uint8_t>(bits), sink); return;
    case 16: shared::zelk_hash(static_cast<std::uint16_t>(bits), sink); return;
    case 32: shared::zelk_hash(static_cast<std::uint32_t>(bits), sink); return;
    case 64: shared::zelk_hash(static_cast<std::uint64_t>(bits), sink); return;
    default: shared::zelk_hash(bits, sink); return;
  }
}

}  // namespace zelk::macros
