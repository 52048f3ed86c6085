#include "zelk/macros/table_abi.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "zelk/generator/generate_hash.h"
#include "zelk/macros/duplicates.h"
#include "zelk/macros/utf8.h"
#include "zelk/shared/panic.h"

namespace zelk::macros::table {
namespace {

using shared::Panic;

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
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The width in bytes of integer kind `kind`.
constexpr std::size_t integer_width(KeyKind kind) {
  switch (kind) {
    case KeyKind::I8:
    case KeyKind::U8: return 1;
    case KeyKind::I16:
    case KeyKind::U16: return 2;
    case KeyKind::I32:
    case KeyKind::U32: return 4;
    case KeyKind::I64:
    case KeyKind::U64:
    case KeyKind::Isize:
    case KeyKind::Usize: return 8;
    case KeyKind::I128:
    case KeyKind::U128: return 16;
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
  std::optional<ParsedKey> key;
  // Integer kinds are 3 to 14: the one alternative whose index is `kind`.
  (void)((kind == I + 3 ? (key.emplace(integer_key<I + 3>(bits)), true) : false) || ...);
  return std::move(*key);
}

ParsedKey read_key(Reader& r) {
  const std::uint8_t code = r.u8();
  if (code > static_cast<std::uint8_t>(KeyKind::Bool)) throw Panic("zelk_build: unknown key kind in key records");
  const auto kind = static_cast<KeyKind>(code);
  switch (kind) {
    case KeyKind::String: {
      std::span<const std::uint8_t> text = r.bytes();
      return ParsedKey(
          ParsedKey::Value(std::in_place_index<0>, reinterpret_cast<const char*>(text.data()), text.size()));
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
    default: return integer_key_of(code, r.number(integer_width(kind)), std::make_index_sequence<12>{});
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
          put(out, static_cast<unsigned __int128>(v), sizeof(V));
        }
      },
      key.value());
}

// ---- Literals ----

void append_u128(std::string& out, unsigned __int128 v) {
  char digits[40];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  } while (v != 0);
  while (n > 0) out.push_back(digits[--n]);
}

void append_u64(std::string& out, std::uint64_t v) {
  char digits[20];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, v);
  out.append(digits, end.ptr);
}

void append_hex(std::string& out, std::uint32_t v) {
  char digits[8];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, v, 16);
  out.append(digits, end.ptr);
}

// Characters that do not show as themselves: controls, the invisible
// formatting characters (zero-width, direction marks and the bidirectional
// embeddings, overrides and isolates, which rustc refuses unescaped in a
// literal), private-use characters and noncharacters. Everything else
// stands as itself.
bool needs_escape(char32_t c) {
  if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return true;
  if ((c & 0xfffe) == 0xfffe || (c >= 0xfdd0 && c <= 0xfdef)) return true;
  if ((c >= 0xe000 && c <= 0xf8ff) || c >= 0xf0000) return true;
  switch (c) {
    case 0xad:
    case 0x34f:
    case 0x61c:
    case 0x180e:
    case 0xfeff: return true;
    default: break;
  }
  return (c >= 0x200b && c <= 0x200f) || (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f) ||
         (c >= 0xfff9 && c <= 0xfffb) || (c >= 0xe0000 && c <= 0xe0fff);
}

// One character of a string or char literal quoted by `quote`.
void append_char(std::string& out, char32_t c, char quote) {
  switch (c) {
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\0': out += "\\0"; return;
    default: break;
  }
  if (c == static_cast<char32_t>(quote)) {
    out.push_back('\\');
    out.push_back(quote);
  } else if (needs_escape(c)) {
    out += "\\u{";
    append_hex(out, static_cast<std::uint32_t>(c));
    out.push_back('}');
  } else {
    append_utf8(out, c);
  }
}

// The scalar value of the UTF-8 sequence at text[i], advancing i. Throws on
// malformed UTF-8.
char32_t next_scalar(std::string_view text, std::size_t& i) {
  char32_t c = 0;
  const std::size_t len = utf8_at(text, i, c);
  if (len == 0) throw Panic("zelk_build: a string key that is not UTF-8");
  i += len;
  return c;
}

bool plain_ascii(char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; }

void append_str(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of plain ASCII go in whole.
    std::size_t run = i;
    while (run < text.size() && plain_ascii(text[run])) ++run;
    out.append(text.data() + i, run - i);
    i = run;
    if (i < text.size()) append_char(out, next_scalar(text, i), '"');
  }
  out.push_back('"');
}

void append_byte_str(std::string& out, std::span<const std::uint8_t> bytes, bool array) {
  out += array ? "*b\"" : "b\"";
  for (std::uint8_t b : bytes) {
    switch (b) {
      case '\\': out += "\\\\"; continue;
      case '"': out += "\\\""; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\0': out += "\\0"; continue;
      default: break;
    }
    if (b >= 0x20 && b < 0x7f) {
      out.push_back(static_cast<char>(b));
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    }
  }
  out.push_back('"');
}

constexpr std::string_view kSuffixes[] = {"i8", "i16", "i32", "i64", "i128", "isize",
                                          "u8", "u16", "u32", "u64", "u128", "usize"};

constexpr std::size_t kDispsPerLine = 4;
constexpr std::size_t kIdxsPerLine = 8;

void close_list(std::string& out, bool any) { out += any ? "\n    ],\n" : "],\n"; }

void put_text(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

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

Solution solve(std::span<const ParsedKey> keys) {
  Solution solution;
  if (std::optional<DuplicatePair> duplicate =
          find_duplicate(keys.size(), [&](std::size_t i) -> const ParsedKey& { return keys[i]; })) {
    solution.status = ZELK_STATUS_DUPLICATE;
    solution.duplicate.emplace(duplicate->first, duplicate->second);
    return solution;
  }
  try {
    solution.state = generator::generate_hash(keys);
  } catch (const Panic& e) {
    // Keys of different kinds with equal encodings, or a search that ran
    // out of candidates: the macros' "failed to solve ZELK".
    solution.status = ZELK_STATUS_NO_HASH;
    solution.message = e.what();
  }
  return solution;
}

void write_literal(std::string& out, const ParsedKey& key, bool byte_arrays) {
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string>) {
          append_str(out, v);
        } else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) {
          append_byte_str(out, v, byte_arrays);
        } else if constexpr (std::is_same_v<V, char32_t>) {
          out.push_back('\'');
          append_char(out, v, '\'');
          out.push_back('\'');
        } else if constexpr (std::is_same_v<V, bool>) {
          out += v ? "true" : "false";
        } else {
          // A negation of the magnitude reads back as the value also for the
          // type's minimum: -128i8 is 128i8 (which wraps to -128), negated.
          auto magnitude = static_cast<unsigned __int128>(v);
          if constexpr (std::is_same_v<V, __int128> || std::is_signed_v<V>) {
            if (v < 0) {
              out.push_back('-');
              magnitude = static_cast<unsigned __int128>(0) - magnitude;
            }
          }
          append_u128(out, magnitude);
          out += kSuffixes[static_cast<std::size_t>(key.kind()) - static_cast<std::size_t>(KeyKind::I8)];
        }
      },
      key.value());
}

std::string write_table(ZelkShape shape, bool byte_arrays, std::span<const ParsedKey> keys,
                        std::span<const std::string_view> values, const generator::HashState& state) {
  const bool ordered = shape == ZELK_SHAPE_ORDERED_MAP || shape == ZELK_SHAPE_ORDERED_SET;
  const bool set = shape == ZELK_SHAPE_SET || shape == ZELK_SHAPE_ORDERED_SET;
  const std::size_t n = keys.size();
  if (state.map.size() != n || (!set && values.size() != n)) throw Panic("zelk_build: entries and hash state differ");

  std::size_t value_bytes = set ? 2 * n : 0;
  for (std::string_view v : values) value_bytes += v.size();
  std::string out;
  out.reserve(128 + 24 * state.disps.size() + (ordered ? 16 * n : 0) + 32 * n + value_bytes);

  if (set) out += ordered ? "zelk::OrderedSet { map: " : "zelk::Set { map: ";
  out += ordered ? "zelk::OrderedMap {\n    key: " : "zelk::Map {\n    key: ";
  append_u64(out, state.key);
  out += "u64,\n    disps: &[";
  for (std::size_t i = 0; i < state.disps.size(); ++i) {
    if (i > 0) out.push_back(',');
    out += i % kDispsPerLine == 0 ? "\n        (" : " (";
    append_u64(out, state.disps[i].first);
    out += "u32, ";
    append_u64(out, state.disps[i].second);
    out += "u32)";
  }
  close_list(out, !state.disps.empty());

  if (ordered) {
    out += "    idxs: &[";
    for (std::size_t s = 0; s < n; ++s) {
      if (s > 0) out.push_back(',');
      out += s % kIdxsPerLine == 0 ? "\n        " : " ";
      append_u64(out, state.map[s]);
      out += "usize";
    }
    close_list(out, n > 0);
  }

  out += "    entries: &[";
  // Slot order for the plain kinds, the order of writing for the ordered
  // ones (their idxs lead from slot to entry).
  [[maybe_unused]] constexpr std::size_t kAhead = 8;
  for (std::size_t position = 0; position < n; ++position) {
    const std::size_t i = ordered ? position : state.map[position];
    if (i >= n) throw Panic("zelk_build: entry index out of range");
#if defined(__GNUC__)
    // Slot order visits the entries at random: a later one is fetched
    // while this one is written.
    if (!ordered && position + kAhead < n && state.map[position + kAhead] < n) {
      const std::size_t later = state.map[position + kAhead];
      __builtin_prefetch(&keys[later]);
      if (!set) __builtin_prefetch(values[later].data());
    }
#endif
    if (position > 0) out.push_back(',');
    out += "\n        (";
    write_literal(out, keys[i], byte_arrays);
    out += ", ";
    out += set ? std::string_view("()") : values[i];
    out.push_back(')');
  }
  close_list(out, n > 0);
  out += set ? "} }\n" : "}\n";
  return out;
}

namespace {

// The whole call without the C types' error handling.
ZelkReply build_reply(std::uint32_t shape_code, std::uint32_t flags, std::span<const std::uint8_t> request,
                      std::string_view values, std::span<const std::size_t> value_ends) {
  namespace table = zelk::macros::table;
  if (shape_code > ZELK_SHAPE_ORDERED_SET) throw zelk::shared::Panic("zelk_build: unknown table shape");
  if ((flags & ~ZELK_FLAG_BYTE_ARRAYS) != 0) throw zelk::shared::Panic("zelk_build: unknown flags");
  const auto shape = static_cast<ZelkShape>(shape_code);
  const bool set = shape == ZELK_SHAPE_SET || shape == ZELK_SHAPE_ORDERED_SET;
  const std::vector<zelk::macros::ParsedKey> keys = table::decode_keys(request);
  std::vector<std::uint8_t> reply;
  if (keys.size() > ZELK_MAX_ENTRIES) {
    put(reply, keys.size(), 8);
    return wire::reply_of(reply, ZELK_STATUS_TOO_MANY);
  }
  if (value_ends.size() != (set ? 0 : keys.size())) throw zelk::shared::Panic("zelk_build: one value per entry");
  std::vector<std::string_view> value_texts;
  value_texts.reserve(value_ends.size());
  std::size_t start = 0;
  for (std::size_t end : value_ends) {
    if (end < start || end > values.size()) throw zelk::shared::Panic("zelk_build: value ends out of range");
    value_texts.push_back(values.substr(start, end - start));
    start = end;
  }

  table::Solution solution = table::solve(keys);
  switch (solution.status) {
    case ZELK_STATUS_OK: {
      const std::string source =
          table::write_table(shape, (flags & ZELK_FLAG_BYTE_ARRAYS) != 0, keys, value_texts, solution.state);
      return wire::reply_of(source, ZELK_STATUS_OK);
    }
    case ZELK_STATUS_DUPLICATE: {
      const auto [first, second] = *solution.duplicate;
      put(reply, first, 8);
      put(reply, second, 8);
      std::string literal;
      table::write_literal(literal, keys[second], (flags & ZELK_FLAG_BYTE_ARRAYS) != 0);
      put_text(reply, literal);
      return wire::reply_of(reply, ZELK_STATUS_DUPLICATE);
    }
    default: return wire::reply_of(solution.message, solution.status);
  }
}

}  // namespace
}  // namespace zelk::macros::table

extern "C" ZelkReply zelk_table_build(std::uint32_t shape, std::uint32_t flags, const std::uint8_t* keys,
                                      std::size_t keys_len, const std::uint8_t* values, std::size_t values_len,
                                      const std::size_t* value_ends, std::size_t value_count) noexcept {
  return zelk::macros::wire::guarded_reply("zelk_build: unknown C++ exception", [&] {
    return zelk::macros::table::build_reply(shape, flags, std::span<const std::uint8_t>(keys, keys_len),
                                            std::string_view(reinterpret_cast<const char*>(values), values_len),
                                            std::span<const std::size_t>(value_ends, value_count));
  });
}
