#include "zelk/macros/key.h"

#include <cassert>

#include "zelk/macros/literal.h"
#include "zelk/shared/panic.h"

namespace zelk::macros {
namespace {

// The value of an integer literal that must fit `width` bits; a stop of
// the invocation when it does not, worded as the integer parser of Rust
// words it.
shared::u128 read_integer(const DecodedLiteral& lit, unsigned width, std::string_view written, std::string_view what,
                          std::string_view type) {
  const IntParseError error = unsigned_error(lit, width);
  if (error != IntParseError::None) {
    throw shared::Panic("cannot read " + std::string(what) + " `" + std::string(written) + "` as " + std::string(type) +
                        ": " + std::string(describe(error)));
  }
  return lit.integer;
}

// Step for a suffixed integer literal: the value read as unsigned of the
// kind's width, its bit pattern taken as the kind's value.
std::optional<ParsedKey> integer_key(const DecodedLiteral& lit, std::string_view written) {
  if (lit.suffix.empty()) return std::nullopt;
  for (const KeyKindInfo& k : kKeyKinds) {
    if (k.suffix != lit.suffix) continue;
    return ParsedKey::scalar(k.kind, read_integer(lit, k.bits, written, "integer key", k.suffix));
  }
  return std::nullopt;  // a suffix that names no integer key kind
}

// The decoded literal of a Lit expression, `true` and `false` included;
// Unclassified for any other expression.
DecodedLiteral literal_of(const Expr& e) {
  if (e.kind != ExprKind::Lit || e.literal == nullptr || e.attributed) return {};
  const TokenTree& t = *e.literal;
  if (!t.is_literal() && !t.is_keyword("true") && !t.is_keyword("false")) return {};
  return decode_literal(t.text);
}

// An attributed group is left alone: what the attribute does to its content
// is the compiler's business, so such a key is not a constant of ours.
const Expr* strip_invisible_groups(const Expr* e) {
  while (e->kind == ExprKind::Group && e->children.size() == 1 && !e->attributed) e = &e->children[0];
  return e;
}

std::optional<ParsedKey> literal_key(const Expr& e) {
  DecodedLiteral lit = literal_of(e);
  switch (lit.form) {
    case LiteralForm::String: return ParsedKey::string(std::move(lit.text));
    case LiteralForm::ByteString: return ParsedKey::byte_string(std::move(lit.bytes));
    case LiteralForm::Byte: return ParsedKey::scalar(KeyKind::U8, lit.byte);
    case LiteralForm::Char: return ParsedKey::scalar(KeyKind::Char, static_cast<std::uint32_t>(lit.scalar));
    case LiteralForm::Bool: return ParsedKey::scalar(KeyKind::Bool, lit.truth ? 1 : 0);
    case LiteralForm::Integer: return integer_key(lit, e.literal->text);
    default: return std::nullopt;  // C strings, floats, unclassified
  }
}

// [a, b, ...] of integer literals suffixed u8 or not at all: a byte string.
std::optional<ParsedKey> array_key(const Expr& e) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(e.children.size());
  for (const Expr& element : e.children) {
    // Only a bare literal counts: no group, parentheses or sign around it.
    DecodedLiteral lit = literal_of(element);
    if (lit.form != LiteralForm::Integer || !(lit.suffix.empty() || lit.suffix == "u8")) return std::nullopt;
    bytes.push_back(
        static_cast<std::uint8_t>(read_integer(lit, 8, element.literal->text, "byte-array key element", "u8")));
  }
  return ParsedKey::byte_string(std::move(bytes));
}

// *b"..": the bytes of a byte-string literal, through invisible groups only.
std::optional<ParsedKey> deref_key(const Expr& operand) {
  DecodedLiteral lit = literal_of(*strip_invisible_groups(&operand));
  if (lit.form != LiteralForm::ByteString) return std::nullopt;
  return ParsedKey::byte_string(std::move(lit.bytes));
}

// Applies `count` negations to a signed value, as the compiler evaluates the
// emitted key: the innermost negation folds into the literal, so the
// literal's full value is negated and then wrapped to the width (-129i8 is
// 127, -128i8 is -128), and each negation around it must not overflow.
std::optional<ParsedKey> negated(const ParsedKey& key, std::size_t count) {
  if (!is_signed(key.kind())) return std::nullopt;  // only signed kinds can be negated
  const unsigned width = scalar_width(key.kind());
  // The bits of the width's minimum, which alone negates to itself.
  const shared::u128 min = static_cast<shared::u128>(1) << (width - 1);
  // The literal's value modulo 2^width is its bit pattern, so negating that
  // pattern modulo 2^width is negating the full value, then wrapping
  // (ParsedKey::scalar keeps the width's bits).
  shared::u128 bits = static_cast<shared::u128>(0) - key.bits();
  for (std::size_t k = 1; k < count; ++k) {
    if (ParsedKey::scalar(key.kind(), bits).bits() == min) return std::nullopt;
    bits = static_cast<shared::u128>(0) - bits;
  }
  return ParsedKey::scalar(key.kind(), bits);
}

}  // namespace

ParsedKey ParsedKey::scalar(KeyKind kind, shared::u128 bits) {
  const unsigned width = scalar_width(kind);
  assert(width != 0);
  if (width < 128) bits = bits & ((static_cast<shared::u128>(1) << width) - 1);
  return ParsedKey(kind, bits);
}

shared::i128 ParsedKey::signed_value() const {
  const unsigned width = scalar_width(kind_);
  shared::u128 v = bits();
  // Sign-extended: the bits above the width copy its top bit.
  if (width < 128 && ((v >> (width - 1)) & 1) != 0) v = v | ~((static_cast<shared::u128>(1) << width) - 1);
  return static_cast<shared::i128>(v);
}

unsigned pointer_width_needed(const ParsedKey& key) {
  if (key.kind() == KeyKind::Usize) {
    const auto v = static_cast<std::uint64_t>(key.bits());
    return v > 0xFFFFFFFFu ? 64 : v > 0xFFFFu ? 32 : 16;
  }
  if (key.kind() == KeyKind::Isize) {
    const auto v = static_cast<std::int64_t>(key.signed_value());
    if (v < -0x7FFFFFFF - 1 || v > 0x7FFFFFFF) return 64;
    return v < -0x8000 || v > 0x7FFF ? 32 : 16;
  }
  return 0;
}

std::span<const unsigned> WidthGuard::narrower() const {
  static constexpr unsigned kWidths[] = {16, 32};
  return std::span<const unsigned>(kWidths, needed == 64 ? 2 : 1);
}

std::string WidthGuard::message(const ParsedKey& key, unsigned width) const {
  const std::string type(key_kind_info(key.kind()).type);
  return "this key does not fit a " + std::to_string(width) + "-bit `" + type + "`: the table needs a target whose `" +
         type + "` has " + std::to_string(needed) + " bits or more";
}

std::optional<ParsedKey> ParsedKey::from_expr(const Expr& expr) {
  // Invisible groups and negations are walked in a loop, not by recursion,
  // so that the depth of the input never matters here.
  const Expr* e = &expr;
  std::size_t negations = 0;
  for (;;) {
    e = strip_invisible_groups(e);
    if (e->attributed) return std::nullopt;  // `#[..] 5u8`: see strip_invisible_groups
    if (e->kind == ExprKind::Unary && e->unary_op == UnaryOp::Neg && e->children.size() == 1) {
      ++negations;
      e = &e->children[0];
      continue;
    }
    break;
  }
  std::optional<ParsedKey> base;
  switch (e->kind) {
    case ExprKind::Lit:
      // The common key, returned without a further move of its value.
      if (negations == 0) return literal_key(*e);
      base = literal_key(*e);
      break;
    case ExprKind::Array: base = array_key(*e); break;
    case ExprKind::Unary:
      if (e->unary_op == UnaryOp::Deref && e->children.size() == 1) base = deref_key(e->children[0]);
      break;         // `!` is absent
    default: break;  // parentheses, paths, calls, casts, blocks, ...: absent
  }
  if (!base || negations == 0) return base;
  return negated(*base, negations);
}

}  // namespace zelk::macros
