/*
 * Builds a hash table at build time from binary key records and value texts, replying with Rust
 * source, a blob or a failure status. The C entry point wraps the caller's buffers in views and
 * hands them to build_reply, which decodes the keys, slices the values and starts the pipeline.
 * The pipeline checks values, then duplicates, then searches for a hash state, and calls its emit
 * step once it has one. Entries are named by their index in the request throughout, so keys, value
 * texts and the hash state must stay in the same order.
 */
#include "zelk/macros/table_abi.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "byte_reader.h"
#include "zelk/generator/generate_hash.h"
#include "zelk/macros/blob.h"
#include "zelk/macros/duplicates.h"
#include "zelk/macros/emit.h"
#include "zelk/macros/entry.h"
#include "zelk/macros/pipeline.h"
#include "zelk/macros/spelling.h"
#include "zelk/macros/value_source.h"
#include "zelk/shared/panic.h"
#include "zelk/shared/portable.h"

namespace zelk::macros::table {
namespace {

using shared::Panic;

// Appends the low `width` bytes of `v`, lowest first: 0x0102 at width 4 becomes 02 01 00 00. The
// width must not exceed 16, as a shift by 128 bits or more is undefined.
void put(std::vector<std::uint8_t>& out, shared::u128 v, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> static_cast<unsigned>(8 * i)));
}

// Reads one record: a kind byte, then a payload whose form depends on the kind. The code is
// checked before the cast, so the default case below meets no number beyond the last kind.
ParsedKey read_key(ByteReader& r) {
  const std::uint8_t code = r.u8();
  if (code > static_cast<std::uint8_t>(kLastKeyKind)) throw Panic("zelk_build: unknown key kind in key records");
  const auto kind = static_cast<KeyKind>(code);
  switch (kind) {
    case KeyKind::String: {
      std::span<const std::uint8_t> text = r.bytes();
      return ParsedKey::string(std::string(reinterpret_cast<const char*>(text.data()), text.size()));
    }
    case KeyKind::ByteString: {
      std::span<const std::uint8_t> bytes = r.bytes();
      return ParsedKey::byte_string(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    case KeyKind::Char: {
      const std::uint32_t scalar = r.u32();
      // Surrogates (0xD800 to 0xDFFF) lie inside the numeric range but are not Rust chars, so they
      // need their own test beside the upper bound.
      if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
        throw Panic("zelk_build: a char key that is not a Unicode scalar value");
      }
      return ParsedKey::scalar(KeyKind::Char, scalar);
    }
    case KeyKind::Bool: {
      const std::uint8_t b = r.u8();
      if (b > 1) throw Panic("zelk_build: a bool key that is neither 0 nor 1");
      return ParsedKey::scalar(KeyKind::Bool, b);
    }
    // The remaining kinds are integers of fixed width. The width is in bits, so a 32-bit kind
    // takes four bytes.
    default: return ParsedKey::scalar(kind, r.number<shared::u128>(scalar_width(kind) / 8));
  }
}

// The kind byte comes first. A key of variable size then has an 8-byte length and its bytes, so
// the string `ab` takes 1 + 8 + 2 = 11 bytes; other keys have just their bits at the kind's width.
void put_key(std::vector<std::uint8_t>& out, const ParsedKey& key) {
  out.push_back(static_cast<std::uint8_t>(key.kind()));
  if (key.variable()) {
    const std::span<const std::uint8_t> bytes = key.variable_bytes();
    put(out, bytes.size(), 8);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return;
  }
  put(out, key.bits(), scalar_width(key.kind()) / 8);
}

// The entries of a build-time table: each key as its literal, each value
// as its source, one entry a line.
class SourceEntries final : public EntryList<TextSink> {
 public:
  // Holds views, not copies: the keys and value texts must outlive this object. For a set,
  // `values` is not read and may be empty.
  SourceEntries(std::span<const ParsedKey> keys, std::span<const std::string_view> values, bool set, bool byte_arrays)
      : keys_(keys), values_(values), set_(set), byte_arrays_(byte_arrays) {}

  std::size_t size() const override { return keys_.size(); }
  const ParsedKey& key(std::size_t i) const override { return keys_[i]; }

  // Writes one `compile_error!` line for each pointer width the guard lists. The `cfg` makes a
  // line take effect on targets of that width alone, so the table still compiles elsewhere.
  void write_guard(TextSink& out, const WidthGuard& guard) const override {
    for (const unsigned bits : guard.narrower()) {
      out.line_break();
      out.source([&](std::string& s) {
        s += "#[cfg(target_pointer_width = \"";
        s += std::to_string(bits);
        s += "\")] ::core::compile_error! { ";
        s += spelling::string_literal_text(guard.message(keys_[guard.index], bits));
        s += " }";
      });
    }
  }

  // `order` maps an output position to an entry index: with {2, 0, 1}, entry 2 is written first.
  // Without it the entries keep the request's order.
  void write(TextSink& out, std::optional<std::span<const std::size_t>> order) const override {
    const std::size_t n = keys_.size();
    for (std::size_t position = 0; position < n; ++position) {
      const std::size_t i = order ? (*order)[position] : position;
      // Slot order visits the entries at random: a later one is fetched
      // while this one is written.
      if (order && position + shared::kPrefetchDistance < n && (*order)[position + shared::kPrefetchDistance] < n) {
        const std::size_t later = (*order)[position + shared::kPrefetchDistance];
        ZELK_PREFETCH(&keys_[later]);
        // A set has no value texts, so there is nothing to index here.
        if (!set_) ZELK_PREFETCH(values_[later].data());
      }
      if (position > 0) out.punct(',');
      out.line_break();
      out.open(Delimiter::Parenthesis);
      out.source([&](std::string& s) { write_literal(s, keys_[i], byte_arrays_); });
      out.punct(',');
      // A set's entry is still a pair, with the unit value `()` in second place.
      if (set_) {
        out.open(Delimiter::Parenthesis);
        out.close();
      } else {
        out.source([&](std::string& s) { s.append(values_[i]); });
        // A line comment at the value's end would swallow the `)` and `,`.
        if (ends_in_line_comment(values_[i])) out.line_break();
      }
      out.close();
    }
  }

 private:
  std::span<const ParsedKey> keys_;
  std::span<const std::string_view> values_;
  bool set_;
  bool byte_arrays_;
};

void put_text(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

// The records carry no count: reading goes on until the bytes run out, and an empty request gives
// no keys. A key's position here is the index that later statuses report.
std::vector<ParsedKey> decode_keys(std::span<const std::uint8_t> request) {
  std::vector<ParsedKey> keys;
  ByteReader r(request, "zelk_build: truncated key records");
  while (!r.at_end()) keys.push_back(read_key(r));
  return keys;
}

// Joins the records without a count or separator, in the order of the keys.
std::vector<std::uint8_t> encode_keys(std::span<const ParsedKey> keys) {
  std::vector<std::uint8_t> out;
  for (const ParsedKey& key : keys) put_key(out, key);
  return out;
}

namespace {

// Why a request's entries could not be read: the first value refused, and
// why, or else two equal keys.
struct Unreadable {
  // One of `bad_value` and `duplicate` is set. The failure step tests this one first and otherwise
  // dereferences `duplicate`, so a new reason for refusal needs its own branch there.
  std::optional<std::size_t> bad_value;
  ValueCheck why = ValueCheck::OneExpression;
  std::optional<DuplicatePair> duplicate;
};

// The pipeline over the keys, with emit(keys, state) as its last step. The
// status says where it stopped.
template <class Emit>
Solution run_table(std::span<const ParsedKey> keys, std::span<const std::string_view> values, ZelkHashKind hash,
                   Emit&& emit) {
  // No step here sets ZELK_STATUS_OK: success leaves the status that a new Solution starts with.
  Solution solution;
  run_pipeline(
      [&]() -> Result<std::span<const ParsedKey>, Unreadable> {
        // As in a macro call, a value that does not read comes before a
        // duplicate key.
        for (std::size_t i = 0; i < values.size(); ++i) {
          // Stops at the first value refused, so the index reported is the lowest one. For a set
          // or a blob the list is empty and the loop does nothing.
          const ValueCheck check = check_value(values[i]);
          if (check != ValueCheck::OneExpression) return Unreadable{i, check, std::nullopt};
        }
        const std::optional<DuplicatePair> duplicate =
            find_duplicate(keys.size(), [&](std::size_t i) -> const ParsedKey& { return keys[i]; });
        if (duplicate) return Unreadable{std::nullopt, ValueCheck::OneExpression, duplicate};
        return keys;
      },
      [&](const Unreadable& failed) {
        if (failed.bad_value) {
          solution.status = ZELK_STATUS_NOT_ONE_EXPRESSION;
          solution.bad_value = *failed.bad_value;
          solution.bad_value_check = failed.why;
          return;
        }
        solution.status = ZELK_STATUS_DUPLICATE;
        solution.duplicate.emplace(failed.duplicate->first, failed.duplicate->second);
      },
      // Keys of different kinds with equal encodings, or a search that ran
      // out of candidates: the macros' "failed to solve ZELK".
      [&] {
        solution.status = ZELK_STATUS_NO_HASH;
        solution.message = generator::kNoHashMessage;
      },
      emit, nullptr, policy_of(hash));
  return solution;
}

}  // namespace

// Runs the same checks and search as a build but writes no table, keeping a copy of the state
// given to the emit step. After a failure the state is a default one, so look at the status before
// using it.
Solution solve(std::span<const ParsedKey> keys, std::span<const std::string_view> values, ZelkHashKind hash) {
  generator::HashState found;
  Solution solution = run_table(keys, values, hash,
                                [&](std::span<const ParsedKey>, const generator::HashState& state) { found = state; });
  solution.state = std::move(found);
  return solution;
}

// Appends the key as a Rust literal. With `byte_arrays`, a byte string gets a `*` in front:
// `b"ab"` is a reference to an array, `*b"ab"` the array itself.
void write_literal(std::string& out, const ParsedKey& key, bool byte_arrays) {
  switch (key.kind()) {
    case KeyKind::String:
      // read_key takes a string's bytes as they come, so text that is not UTF-8 is refused at this
      // point.
      if (!spelling::append_string(out, key.text(), spelling::kTableRules)) {
        throw Panic("zelk_build: a string key that is not UTF-8");
      }
      return;
    case KeyKind::ByteString: spelling::append_byte_string(out, key.bytes(), byte_arrays ? "*b" : "b"); return;
    case KeyKind::Char: spelling::append_char(out, static_cast<char32_t>(key.bits()), spelling::kTableRules); return;
    case KeyKind::Bool: out += key.bits() != 0 ? "true" : "false"; return;
    default: break;
  }
  // Every other kind is an integer, written with its suffix.
  static_assert(
      [] {
        // Checks both directions at build time: a kind with its own case must have no suffix, and
        // every other kind must have one.
        for (const KeyKindInfo& k : kKeyKinds) {
          const bool special = k.kind == KeyKind::String || k.kind == KeyKind::ByteString || k.kind == KeyKind::Char ||
                               k.kind == KeyKind::Bool;
          if (special == !k.suffix.empty()) return false;
        }
        return true;
      }(),
      "a key kind without an integer suffix needs its own case above");
  // A negation of the magnitude reads back as the value also for the
  // type's minimum: -128i8 is 128i8 (which wraps to -128), negated.
  shared::u128 magnitude = key.bits();
  if (is_signed(key.kind()) && key.signed_value() < 0) {
    out.push_back('-');
    // Subtracting as unsigned avoids signed overflow at the 128-bit minimum. For -5 the cast gives
    // 2^128 - 5, and 0 minus that wraps to 5.
    magnitude = static_cast<shared::u128>(0) - static_cast<shared::u128>(key.signed_value());
  }
  spelling::append_integer(out, static_cast<std::uint64_t>(magnitude >> 64), static_cast<std::uint64_t>(magnitude),
                           key_kind_info(key.kind()).suffix, spelling::Digits::Grouped);
}

// `state` must come from a search over these same keys with the same `hash`, since the paths
// written into the source are chosen by `hash`.
std::string write_table(ZelkShape shape, bool byte_arrays, std::span<const ParsedKey> keys,
                        std::span<const std::string_view> values, const generator::HashState& state,
                        ZelkHashKind hash) {
  const MacroDecl& decl = macro_of(shape);
  const bool set = decl.input == InputKind::Set;
  const std::size_t n = keys.size();
  // The entries are about to be indexed through the state, so the sizes must agree first. A set's
  // values are not counted, as they go unused.
  if (state.map.size() != n || (!set && values.size() != n)) throw Panic("zelk_build: entries and hash state differ");

  // A set's value is written as `()`, two bytes for each entry.
  std::size_t value_bytes = set ? 2 * n : 0;
  for (std::string_view v : values) value_bytes += v.size();
  TextSink text;
  // An estimate to save regrowth, not a limit. A map of 10 entries with 4 displacements and 50
  // bytes of values reserves 128 + 96 + 320 + 50 = 594 bytes; the ordered map emitter adds 160.
  text.reserve(128 + 24 * state.disps.size() + (decl.emitter == EmitterKind::OrderedMap ? 16 * n : 0) + 32 * n +
               value_bytes);
  emit_table<TextSink>(text, decl.emitter, decl.wrapper, SourceEntries(keys, values, set, byte_arrays), state,
                       type_paths(hash, true));
  return text.take();
}

namespace {

// The values of a blob request (table_abi.h). Throws shared::Panic on
// malformed bytes or on a record of another kind than the value kind.
blob::Values decode_values(std::span<const std::uint8_t> request) {
  ByteReader r(request, "zelk_build: a blob request without its kinds");
  blob::Values values;
  const std::uint8_t key_kind = r.u8();
  if (key_kind > static_cast<std::uint8_t>(kLastKeyKind)) throw Panic("zelk_build: unknown key kind");
  values.key_kind = static_cast<KeyKind>(key_kind);
  values.array_len = r.u32();
  const std::uint8_t value_kind = r.u8();
  // The code for no value is tested before the range check, which therefore does not apply to it.
  if (value_kind != ZELK_BLOB_NO_VALUE) {
    if (value_kind > static_cast<std::uint8_t>(kLastKeyKind)) throw Panic("zelk_build: unknown value kind");
    values.value_kind = static_cast<KeyKind>(value_kind);
  }
  // Values use the same records as keys, each with its own kind byte, which is why the loop below
  // compares every one with the declared kind.
  values.values = decode_keys(r.rest());
  for (const ParsedKey& value : values.values) {
    if (value.kind() != values.value_kind) throw Panic("zelk_build: a value of another kind than the table's");
  }
  return values;
}

// The whole call without the C types' error handling.
ZelkReply build_reply(std::uint32_t shape_code, std::uint32_t flags, std::span<const std::uint8_t> request,
                      std::string_view values, std::span<const std::size_t> value_ends) {
  namespace table = zelk::macros::table;
  // Tested before the cast and macro_of, which need a known shape. A shape added after the ordered
  // set must move this bound.
  if (shape_code > ZELK_SHAPE_ORDERED_SET) throw zelk::shared::Panic("zelk_build: unknown table shape");
  // Any bit outside the three known flags is refused rather than ignored.
  if ((flags & ~std::uint32_t{ZELK_FLAG_BYTE_ARRAYS | ZELK_FLAG_BLOB | ZELK_FLAG_FAST_HASH}) != 0) {
    throw zelk::shared::Panic("zelk_build: unknown flags");
  }
  const ZelkHashKind hash = (flags & ZELK_FLAG_FAST_HASH) != 0 ? ZELK_HASH_FAST : ZELK_HASH_SIP;
  const auto shape = static_cast<ZelkShape>(shape_code);
  const bool set = macro_of(shape).input == InputKind::Set;
  const std::vector<zelk::macros::ParsedKey> keys = table::decode_keys(request);
  std::vector<std::uint8_t> reply;
  // Ends the call before the values are looked at or a search starts. The reply is the number of
  // keys, in 8 bytes.
  if (keys.size() > ZELK_MAX_ENTRIES) {
    put(reply, keys.size(), 8);
    return wire::reply_of(reply, ZELK_STATUS_TOO_MANY);
  }
  // The byte form: values are data (table_abi.h), written by blob.h's writer.
  std::optional<blob::Values> data;
  if ((flags & ZELK_FLAG_BLOB) != 0) {
    data = decode_values(std::span(reinterpret_cast<const std::uint8_t*>(values.data()), values.size()));
    // The bytes have been read as records, so no text is left to slice. A blob request must
    // therefore come with no value ends, like a set.
    values = {};
  }
  if (value_ends.size() != (set || data ? 0 : keys.size()))
    throw zelk::shared::Panic("zelk_build: one value per entry");
  std::vector<std::string_view> value_texts;
  value_texts.reserve(value_ends.size());
  std::size_t start = 0;
  for (std::size_t end : value_ends) {
    // Each value starts where the one before it ended: `1+2x` with ends 3 and 4 gives `1+2` and
    // `x`. An end below the start would make the length wrap, so this test must come before the
    // slice. Equal ends give an empty text, left to the value check.
    if (end < start || end > values.size()) throw zelk::shared::Panic("zelk_build: value ends out of range");
    value_texts.push_back(values.substr(start, end - start));
    start = end;
  }

  const bool byte_arrays = (flags & ZELK_FLAG_BYTE_ARRAYS) != 0;
  std::string source;
  blob::Written bytes;
  // The callback runs once a hash state is found and fills either `bytes` or `source`. On any
  // other status both stay empty, and the switch below reads neither.
  table::Solution solution = table::run_table(
      keys, value_texts, hash, [&](std::span<const ParsedKey> distinct, const generator::HashState& state) {
        if (data) {
          bytes = blob::write_blob(shape, byte_arrays, distinct, *data, state, hash);
        } else {
          source = table::write_table(shape, byte_arrays, distinct, value_texts, state, hash);
        }
      });
  switch (solution.status) {
    case ZELK_STATUS_OK:
      if (!data) return wire::reply_of(source, ZELK_STATUS_OK);
      // Zero means the blob was written. Any other number is sent back in 8 bytes in place of the
      // blob.
      if (bytes.too_large == 0) return wire::reply_of(bytes.bytes, ZELK_STATUS_OK);
      put(reply, bytes.too_large, 8);
      return wire::reply_of(reply, ZELK_STATUS_TOO_LARGE);
    case ZELK_STATUS_NOT_ONE_EXPRESSION:
      // Nine bytes: the value's index in 8, then the reason in one.
      put(reply, solution.bad_value, 8);
      reply.push_back(static_cast<std::uint8_t>(solution.bad_value_check));
      return wire::reply_of(reply, ZELK_STATUS_NOT_ONE_EXPRESSION);
    case ZELK_STATUS_DUPLICATE: {
      // Two 8-byte indexes, then the key as a literal up to the end of the reply. The key is
      // spelled with the request's own byte array setting, as it would be in the table.
      const auto [first, second] = *solution.duplicate;
      put(reply, first, 8);
      put(reply, second, 8);
      std::string literal;
      table::write_literal(literal, keys[second], byte_arrays);
      put_text(reply, literal);
      return wire::reply_of(reply, ZELK_STATUS_DUPLICATE);
    }
    default: return wire::reply_of(solution.message, solution.status);
  }
}

}  // namespace
}  // namespace zelk::macros::table

// `value_count` counts `std::size_t` elements, not bytes, unlike the two lengths. The buffers are
// viewed in place, so they must stay valid and unchanged until the call returns. Panics thrown
// inside must not leave this `noexcept` function, so the whole body runs under guarded_reply.
extern "C" ZelkReply zelk_table_build(std::uint32_t shape, std::uint32_t flags, const std::uint8_t* keys,
                                      std::size_t keys_len, const std::uint8_t* values, std::size_t values_len,
                                      const std::size_t* value_ends, std::size_t value_count) noexcept {
  return zelk::macros::wire::guarded_reply("zelk_build: unknown C++ exception", [&] {
    return zelk::macros::table::build_reply(shape, flags, std::span<const std::uint8_t>(keys, keys_len),
                                            std::string_view(reinterpret_cast<const char*>(values), values_len),
                                            std::span<const std::size_t>(value_ends, value_count));
  });
}
