/*
 * Turns a flat run of key records into a hash table layout and returns it over a C boundary. The
 * entry point hands the bytes to solve, which decodes the keys, looks for duplicates and only then
 * searches for a hash; the status it sets decides how the payload is laid out. Numbers are
 * little-endian in both directions. Malformed records throw Panic, which the entry point turns
 * into a reply carrying the message. Reply memory belongs to the caller until zelk_table_free.
 */
#include "zelk/macros/table_abi.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "zelk/generator/generate_hash.h"
#include "zelk/macros/duplicates.h"
#include "zelk/shared/panic.h"

namespace zelk::macros::table {
namespace {

using shared::Panic;

// Borrows the request, so the bytes must outlive the reader and the spans it returns. pos_ never
// passes in_.size(), which keeps the subtractions below from wrapping.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
  bool at_end() const { return pos_ == in_.size(); }
  std::uint8_t u8() { return take(1)[0]; }
  // The next `width` bytes as a little-endian number.
  unsigned __int128 number(std::size_t width) {
    const std::uint8_t* bytes = take(width);
    unsigned __int128 v = 0;
    for (std::size_t i = width; i-- > 0;) v = (v << 8) | bytes[i];
    return v;
  }
  std::span<const std::uint8_t> bytes() {
    const auto len = static_cast<std::uint64_t>(number(8));
    // Compared as 64 bits before the cast, so a huge length cannot shrink to a small one where
    // size_t is narrower.
    if (len > in_.size() - pos_) throw Panic("zelk_build: truncated key records");
    const std::uint8_t* start = take(static_cast<std::size_t>(len));
    return {start, static_cast<std::size_t>(len)};
  }

 private:
  const std::uint8_t* take(std::size_t n) {
    if (in_.size() - pos_ < n) throw Panic("zelk_build: truncated key records");
    const std::uint8_t* at = in_.data() + pos_;
    pos_ += n;
    return at;
  }
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
};

void put(std::vector<std::uint8_t>& out, unsigned __int128 v, std::size_t width) {
  // Bits above `width` bytes are dropped: 0x1234 with width 2 gives 34 12, and with width 1 just
  // 34.
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The width in bytes of integer kind `kind`.
constexpr std::size_t integer_width(KeyKind kind) {
  switch (kind) {
    case KeyKind::I8: case KeyKind::U8: return 1;
    case KeyKind::I16: case KeyKind::U16: return 2;
    case KeyKind::I32: case KeyKind::U32: return 4;
    case KeyKind::I64: case KeyKind::U64: case KeyKind::Isize: case KeyKind::Usize: return 8;
    case KeyKind::I128: case KeyKind::U128: return 16;
    default: return 0;
  }
}

// The integer kind I with the low bits of `bits`, as two's complement for
// the signed kinds.
template <std::size_t I>
ParsedKey integer_key(unsigned __int128 bits) {
  using T = std::variant_alternative_t<I, ParsedKey::Value>;
  return ParsedKey(ParsedKey::Value(std::in_place_index<I>, static_cast<T>(bits)));
}

template <std::size_t... I>
ParsedKey integer_key_of(std::size_t kind, unsigned __int128 bits, std::index_sequence<I...>) {
  // Stays empty if no index matches, so `kind` must be 3 to 14; kind 5, say, stops the fold at I =
  // 2.
  std::optional<ParsedKey> key;
  // Integer kinds are 3 to 14: the one alternative whose index is `kind`.
  (void)((kind == I + 3 ? (key.emplace(integer_key<I + 3>(bits)), true) : false) || ...);
  return std::move(*key);
}

ParsedKey read_key(Reader& r) {
  const std::uint8_t code = r.u8();
  // Bool is the highest code, 15. With larger codes refused here, the default case below sees only
  // the integer kinds.
  if (code > static_cast<std::uint8_t>(KeyKind::Bool)) throw Panic("zelk_build: unknown key kind in key records");
  const auto kind = static_cast<KeyKind>(code);
  switch (kind) {
    case KeyKind::String: {
      std::span<const std::uint8_t> text = r.bytes();
      return ParsedKey(ParsedKey::Value(std::in_place_index<0>, reinterpret_cast<const char*>(text.data()),
                                        text.size()));
    }
    case KeyKind::ByteString: {
      std::span<const std::uint8_t> bytes = r.bytes();
      return ParsedKey(ParsedKey::Value(std::in_place_index<1>, bytes.begin(), bytes.end()));
    }
    case KeyKind::Char: {
      const auto scalar = static_cast<std::uint32_t>(r.number(4));
      if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
        throw Panic("zelk_build: a char key that is not a Unicode scalar value");
      }
      return ParsedKey(ParsedKey::Value(std::in_place_index<2>, static_cast<char32_t>(scalar)));
    }
    case KeyKind::Bool: {
      const std::uint8_t b = r.u8();
      if (b > 1) throw Panic("zelk_build: a bool key that is neither 0 nor 1");
      return ParsedKey(ParsedKey::Value(std::in_place_index<15>, b == 1));
    }
    default:
      return integer_key_of(code, r.number(integer_width(kind)), std::make_index_sequence<12>{});
  }
}

void put_key(std::vector<std::uint8_t>& out, const ParsedKey& key) {
  out.push_back(static_cast<std::uint8_t>(key.kind()));
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::vector<std::uint8_t>>) {
          put(out, v.size(), 8);
          out.insert(out.end(), v.begin(), v.end());
        } else if constexpr (std::is_same_v<V, bool>) {
          out.push_back(v ? 1 : 0);
        } else if constexpr (std::is_same_v<V, char32_t>) {
          put(out, static_cast<std::uint32_t>(v), 4);
        } else {
          // The cast sign-extends negative values and put keeps the low bytes, so -2 as a 16-bit
          // integer gives fe ff.
          put(out, static_cast<unsigned __int128>(v), sizeof(V));
        }
      },
      key.value());
}

void put_text(std::vector<std::uint8_t>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

}  // namespace

// Records follow one another without a count, so an empty request gives no keys and a cut-off last
// record throws.
std::vector<ParsedKey> decode_keys(std::span<const std::uint8_t> request) {
  std::vector<ParsedKey> keys;
  Reader r(request);
  while (!r.at_end()) keys.push_back(read_key(r));
  return keys;
}

std::vector<std::uint8_t> encode_keys(std::span<const ParsedKey> keys) {
  std::vector<std::uint8_t> out;
  for (const ParsedKey& key : keys) put_key(out, key);
  return out;
}

Solution solve(std::span<const std::uint8_t> request) {
  const std::vector<ParsedKey> keys = decode_keys(request);
  Solution solution{kZelkTableSolved, {}};
  std::vector<std::uint8_t>& out = solution.data;
  // Map entries are written below as 4 bytes, so the key count is held to what 4 bytes can
  // express.
  if (keys.size() > UINT32_MAX) {
    solution.status = kZelkTableTooMany;
    put(out, keys.size(), 8);
    return solution;
  }
  // Checked before the search, since equal keys hash alike and would end as kZelkTableNoHash
  // without naming the pair.
  if (std::optional<DuplicatePair> duplicate =
          find_duplicate(keys.size(), [&](std::size_t i) -> const ParsedKey& { return keys[i]; })) {
    solution.status = kZelkTableDuplicate;
    put(out, duplicate->first, 8);
    put(out, duplicate->second, 8);
    return solution;
  }
  generator::HashState state;
  // Only the search is inside the try: a Panic from decode_keys must pass on to the entry point
  // and be reported as a panic instead of kZelkTableNoHash.
  try {
    state = generator::generate_hash(std::span<const ParsedKey>(keys));
  } catch (const Panic& e) {
    // Keys of different kinds with equal encodings, or a search that ran
    // out of candidates: the macros' "failed to solve ZELK".
    solution.status = kZelkTableNoHash;
    put_text(out, e.what());
    return solution;
  }
  // The key and two counts take 24 bytes; with 2 pairs in disps and 5 map entries the total is 24
  // + 16 + 20 = 60.
  out.reserve(24 + 8 * state.disps.size() + 4 * state.map.size());
  put(out, state.key, 8);
  put(out, state.disps.size(), 8);
  for (const auto& [first, second] : state.disps) {
    put(out, first, 4);
    put(out, second, 4);
  }
  put(out, state.map.size(), 8);
  for (std::size_t index : state.map) put(out, index, 4);
  return solution;
}

}  // namespace zelk::macros::table

namespace {

// Hands `bytes` to the caller in memory that zelk_table_free releases.
ZelkTableReply reply_of(const void* bytes, std::size_t len, ZelkTableStatus status) noexcept {
  // malloc(0) may return null, which would look like running out of memory, so an empty reply
  // still asks for one byte.
  auto* data = static_cast<std::uint8_t*>(std::malloc(len == 0 ? 1 : len));
  if (data == nullptr) return ZelkTableReply{nullptr, 0, kZelkTableOutOfMemory};
  if (len != 0) std::memcpy(data, bytes, len);
  return ZelkTableReply{data, len, status};
}

ZelkTableReply panic_reply(const char* message) noexcept {
  return reply_of(message, std::strlen(message), kZelkTablePanic);
}

}  // namespace

extern "C" ZelkTableReply zelk_table_solve(const std::uint8_t* request, std::size_t request_len) noexcept {
  try {
    zelk::macros::table::Solution solution =
        zelk::macros::table::solve(std::span<const std::uint8_t>(request, request_len));
    return reply_of(solution.data.data(), solution.data.size(), solution.status);
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so this handler must come first. Its reply needs no
    // allocation.
    return ZelkTableReply{nullptr, 0, kZelkTableOutOfMemory};
  } catch (const std::exception& e) {
    return panic_reply(e.what());
  } catch (...) {
    return panic_reply("zelk_build: unknown C++ exception");
  }
}

// free ignores null, so the reply for running out of memory may be passed here too.
extern "C" void zelk_table_free(std::uint8_t* data, std::size_t /*len*/) noexcept { std::free(data); }
