/*
 * Serialises a finished hash table into one byte vector: a fixed header, the disps pairs, a slot
 * index for the ordered shapes, one record per entry, then the key bytes and the value bytes.
 * write_blob first checks that its inputs agree, then measures both byte areas, and only then
 * writes. The header is laid down as zeros and filled in place, while everything after it is
 * appended, so the order of the appends is the format. Inputs that disagree throw a Panic, whereas
 * an oversized area is reported in the result.
 */
#include "zelk/macros/blob.h"

#include <algorithm>
#include <string>

#include "zelk/shared/panic.h"
#include "zelk/shared/portable.h"

namespace zelk::macros::blob {
namespace {

using shared::Panic;

// The header's fields lie one after another, in the order vocabulary.h
// gives, and fill it: a field moved there without the others fails here.
constexpr std::size_t kFields[][2] = {
    {ZELK_BLOB_AT_MAGIC, ZELK_BLOB_SIZE_MAGIC},
    {ZELK_BLOB_AT_VERSION, ZELK_BLOB_SIZE_VERSION},
    {ZELK_BLOB_AT_SHAPE, ZELK_BLOB_SIZE_SHAPE},
    {ZELK_BLOB_AT_KEY_KIND, ZELK_BLOB_SIZE_KEY_KIND},
    {ZELK_BLOB_AT_VALUE_KIND, ZELK_BLOB_SIZE_VALUE_KIND},
    {ZELK_BLOB_AT_FLAGS, ZELK_BLOB_SIZE_FLAGS},
    {ZELK_BLOB_AT_POINTER_WIDTH, ZELK_BLOB_SIZE_POINTER_WIDTH},
    {ZELK_BLOB_AT_HASH, ZELK_BLOB_SIZE_HASH},
    {ZELK_BLOB_AT_ARRAY_LEN, ZELK_BLOB_SIZE_ARRAY_LEN},
    {ZELK_BLOB_AT_ENTRIES, ZELK_BLOB_SIZE_ENTRIES},
    {ZELK_BLOB_AT_HASH_KEY, ZELK_BLOB_SIZE_HASH_KEY},
    {ZELK_BLOB_AT_BUCKETS, ZELK_BLOB_SIZE_BUCKETS},
    {ZELK_BLOB_AT_KEY_BYTES, ZELK_BLOB_SIZE_KEY_BYTES},
    {ZELK_BLOB_AT_VALUE_BYTES, ZELK_BLOB_SIZE_VALUE_BYTES},
    {ZELK_BLOB_AT_RESERVED, ZELK_BLOB_SIZE_RESERVED},
};

// Each field must start exactly where the one before it ended, and the last must end at the header
// size. Fields {0, 4} and {4, 2} move `end` from 0 to 4 to 6; a second field at 5 would leave a
// gap and return false.
constexpr bool fields_tile_the_header() {
  std::size_t end = 0;
  for (const auto& [at, size] : kFields) {
    if (at != end) return false;
    end = at + size;
  }
  return end == ZELK_BLOB_HEADER_SIZE;
}
static_assert(fields_tile_the_header(), "the blob header's fields in vocabulary.h overlap, leave a gap or overflow it");

// Appends the low `width` bytes, least significant first: 0x1234 at width 4 becomes 34 12 00 00.
// Bits above the width are dropped silently, so the caller picks a width that holds the value, at
// most 16.
void put(std::vector<std::uint8_t>& out, shared::u128 v, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> static_cast<unsigned>(8 * i)));
}

// Overwrites bytes that must already exist in `out`, unlike put, which grows it. The width may be
// at most 8, since shifting a 64-bit value by 64 or more is undefined.
void put_at(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t v, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The bytes of a text or byte-string key or value, or nothing for the
// fixed-width kinds.
std::optional<std::span<const std::uint8_t>> variable_bytes(const ParsedKey& key) {
  if (!key.variable()) return std::nullopt;
  return key.variable_bytes();
}

// The bytes of the fixed-width part of a record for `key`: a char's scalar
// value, a bool's byte, an integer at its width, little-endian.
void put_fixed(std::vector<std::uint8_t>& out, const ParsedKey& key) {
  const unsigned width = scalar_width(key.kind());
  // With a width of 0, put would write nothing and every later record would be read from the wrong
  // place.
  if (width == 0) throw Panic("zelk_build: a variable-length key or value as a fixed-width one");
  put(out, key.bits(), width / 8);
}

// One area of variable-length parts (the key bytes or the value bytes):
// each part's offset and length go into its record, its bytes here.
class Area {
 public:
  void put(std::vector<std::uint8_t>& record, std::span<const std::uint8_t> bytes) {
    // The offset is the area's size before the insert, so it must be written first: with 5 bytes
    // in the area, a 3-byte part records offset 5 and length 3. The blob:: prefix is needed
    // because this member hides the free function of the same name.
    blob::put(record, bytes_.size(), 4);
    blob::put(record, bytes.size(), 4);
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  void reserve(std::size_t n) { bytes_.reserve(n); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Appends one key or value to the records. Variable bytes go straight into the record when
// `inline_bytes` is set, which keeps records equal in size only if all such parts share one
// length; otherwise the record gets 8 bytes of offset and length.
void put_part(std::vector<std::uint8_t>& records, Area& area, const ParsedKey& item, bool inline_bytes) {
  if (const auto bytes = variable_bytes(item)) {
    if (inline_bytes) {
      records.insert(records.end(), bytes->begin(), bytes->end());
    } else {
      area.put(records, *bytes);
    }
  } else {
    put_fixed(records, item);
  }
}

std::size_t total_variable(std::span<const ParsedKey> items) {
  std::size_t n = 0;
  for (const ParsedKey& item : items) {
    if (const auto bytes = variable_bytes(item)) n += bytes->size();
  }
  return n;
}

}  // namespace

Written write_blob(ZelkShape shape, bool byte_arrays, std::span<const ParsedKey> keys, const Values& values,
                   const generator::HashState& state, ZelkHashKind hash) {
  if (shape > ZELK_SHAPE_ORDERED_SET) throw Panic("zelk_build: unknown table shape");
  const bool set = shape == ZELK_SHAPE_SET || shape == ZELK_SHAPE_ORDERED_SET;
  const bool ordered = shape == ZELK_SHAPE_ORDERED_MAP || shape == ZELK_SHAPE_ORDERED_SET;
  // Throws in both bad cases: a set that carries a value kind, and a map that lacks one.
  if (set == values.value_kind.has_value()) throw Panic("zelk_build: a blob's values and its shape differ");
  const std::size_t n = keys.size();
  if (state.map.size() != n || values.values.size() != (set ? 0 : n)) {
    throw Panic("zelk_build: entries and hash state differ");
  }
  // Byte arrays need byte-string keys; for other tables the array length must be 0.
  if (byte_arrays ? values.key_kind != KeyKind::ByteString : values.array_len != 0) {
    throw Panic("zelk_build: a byte-array length for keys that are not byte arrays");
  }
  Written written;
  // Byte-array keys are stored inside their records, so they add nothing to the key area.
  const std::size_t key_bytes = byte_arrays ? 0 : total_variable(keys);
  const std::size_t value_bytes = total_variable(values.values);
  // Checked before anything is written, because offsets and lengths get only four bytes each. The
  // caller must look at `too_large`, as `bytes` is left empty here.
  if (std::max(key_bytes, value_bytes) > ZELK_BLOB_MAX_AREA) {
    written.too_large = std::max(key_bytes, value_bytes);
    return written;
  }

  unsigned pointer_width = 0;
  for (const ParsedKey& key : keys) {
    if (key.kind() != values.key_kind) throw Panic("zelk_build: a key of another kind than the table's");
    // The kind check above has to come first: it ensures that this key is a byte string, so the
    // optional holds a value.
    if (byte_arrays && variable_bytes(key)->size() != values.array_len) {
      throw Panic("zelk_build: a byte-array key of another length than the table's");
    }
    pointer_width = std::max(pointer_width, pointer_width_needed(key));
  }
  for (const ParsedKey& value : values.values) pointer_width = std::max(pointer_width, pointer_width_needed(value));
  // The table needs the widest width of its keys and values, but 16 bits or fewer is stored as 0:
  // needs of 16 and 32 give 32, needs of 0 and 16 give 0.
  if (pointer_width <= 16) pointer_width = 0;

  std::vector<std::uint8_t>& out = written.bytes;
  // Only a capacity estimate to avoid regrowth. The 36 bytes per entry leave room for a 4-byte
  // slot index and two 16-byte numbers.
  out.reserve(ZELK_BLOB_HEADER_SIZE + 8 * state.disps.size() + n * (values.array_len + 36) + key_bytes + value_bytes);
  out.assign(ZELK_BLOB_HEADER_SIZE, 0);  // the reserved field stays 0
  put_at(out, ZELK_BLOB_AT_MAGIC, ZELK_BLOB_MAGIC, ZELK_BLOB_SIZE_MAGIC);
  put_at(out, ZELK_BLOB_AT_VERSION, ZELK_BLOB_VERSION, ZELK_BLOB_SIZE_VERSION);
  put_at(out, ZELK_BLOB_AT_SHAPE, shape, ZELK_BLOB_SIZE_SHAPE);
  put_at(out, ZELK_BLOB_AT_KEY_KIND, static_cast<std::uint8_t>(values.key_kind), ZELK_BLOB_SIZE_KEY_KIND);
  put_at(out, ZELK_BLOB_AT_VALUE_KIND,
         values.value_kind ? static_cast<std::uint8_t>(*values.value_kind) : std::uint8_t{ZELK_BLOB_NO_VALUE},
         ZELK_BLOB_SIZE_VALUE_KIND);
  put_at(out, ZELK_BLOB_AT_FLAGS, byte_arrays ? ZELK_BLOB_FLAG_BYTE_ARRAYS : 0, ZELK_BLOB_SIZE_FLAGS);
  put_at(out, ZELK_BLOB_AT_POINTER_WIDTH, pointer_width, ZELK_BLOB_SIZE_POINTER_WIDTH);
  put_at(out, ZELK_BLOB_AT_HASH, hash == ZELK_HASH_FAST ? ZELK_BLOB_HASH_FAST : ZELK_BLOB_HASH_SIP,
         ZELK_BLOB_SIZE_HASH);
  put_at(out, ZELK_BLOB_AT_ARRAY_LEN, values.array_len, ZELK_BLOB_SIZE_ARRAY_LEN);
  put_at(out, ZELK_BLOB_AT_ENTRIES, n, ZELK_BLOB_SIZE_ENTRIES);
  put_at(out, ZELK_BLOB_AT_HASH_KEY, state.key, ZELK_BLOB_SIZE_HASH_KEY);
  put_at(out, ZELK_BLOB_AT_BUCKETS, state.disps.size(), ZELK_BLOB_SIZE_BUCKETS);
  for (const auto& [first, second] : state.disps) {
    put(out, first, 4);
    put(out, second, 4);
  }

  // The ordered shapes: the index from each slot to its entry, then the
  // records in the order of the entries; the others: the records in slot
  // order.
  if (ordered) {
    for (const std::size_t entry : state.map) put(out, entry, 4);
  }
  Area key_area;
  Area value_area;
  key_area.reserve(key_bytes);
  value_area.reserve(value_bytes);
  for (std::size_t i = 0; i < n; ++i) {
    // With state.map = {2, 0, 1}, an unordered shape writes the records of entries 2, 0, 1. An
    // ordered shape has already written 2, 0, 1 as its index and writes records 0, 1, 2 here.
    const std::size_t entry = ordered ? i : state.map[i];
    put_part(out, key_area, keys[entry], byte_arrays);
    if (!set) put_part(out, value_area, values.values[entry], false);
  }
  // The areas fill up while the records are written, so their sizes are patched into the header
  // afterwards. Key bytes go before value bytes, and offsets count from the start of their own
  // area.
  put_at(out, ZELK_BLOB_AT_KEY_BYTES, key_area.size(), ZELK_BLOB_SIZE_KEY_BYTES);
  put_at(out, ZELK_BLOB_AT_VALUE_BYTES, value_area.size(), ZELK_BLOB_SIZE_VALUE_BYTES);
  out.insert(out.end(), key_area.bytes().begin(), key_area.bytes().end());
  out.insert(out.end(), value_area.bytes().begin(), value_area.bytes().end());
  return written;
}

}  // namespace zelk::macros::blob
