#include "zelk/macros/blob.h"

#include <algorithm>
#include <string>

#include "zelk/shared/panic.h"
#include "zelk/shared/portable.h"

namespace zelk::macros::blob {
namespace {

using shared::Panic;

void put(std::vector<std::uint8_t>& out, shared::u128 v, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> static_cast<unsigned>(8 * i)));
}

void put_at(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t v, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The bytes of a text or byte-string key or value, or nothing for the
// fixed-width kinds.
std::optional<std::span<const std::uint8_t>> variable_bytes(const ParsedKey& key) {
  switch (key.kind()) {
    case KeyKind::String: {
      const std::string_view text = key.text();
      return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    case KeyKind::ByteString: return key.bytes();
    default: return std::nullopt;
  }
}

// The bytes of the fixed-width part of a record for `key`: a char's scalar
// value, a bool's byte, an integer at its width, little-endian.
void put_fixed(std::vector<std::uint8_t>& out, const ParsedKey& key) {
  const unsigned width = scalar_width(key.kind());
  if (width == 0) throw Panic("zelk_build: a variable-length key or value as a fixed-width one");
  put(out, key.bits(), width / 8);
}

// One area of variable-length parts (the key bytes or the value bytes):
// each part's offset and length go into its record, its bytes here.
class Area {
 public:
  void put(std::vector<std::uint8_t>& record, std::span<const std::uint8_t> bytes) {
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
                   const generator::HashState& state) {
  if (shape != ZELK_SHAPE_MAP && shape != ZELK_SHAPE_SET) throw Panic("zelk_build: a blob is a map or a set");
  const bool set = shape == ZELK_SHAPE_SET;
  if (set == values.value_kind.has_value()) throw Panic("zelk_build: a blob's values and its shape differ");
  const std::size_t n = keys.size();
  if (state.map.size() != n || values.values.size() != (set ? 0 : n)) {
    throw Panic("zelk_build: entries and hash state differ");
  }
  if (byte_arrays ? values.key_kind != KeyKind::ByteString : values.array_len != 0) {
    throw Panic("zelk_build: a byte-array length for keys that are not byte arrays");
  }
  Written written;
  const std::size_t key_bytes = byte_arrays ? 0 : total_variable(keys);
  const std::size_t value_bytes = total_variable(values.values);
  if (std::max(key_bytes, value_bytes) > ZELK_BLOB_MAX_AREA) {
    written.too_large = std::max(key_bytes, value_bytes);
    return written;
  }

  unsigned pointer_width = 0;
  for (const ParsedKey& key : keys) {
    if (key.kind() != values.key_kind) throw Panic("zelk_build: a key of another kind than the table's");
    if (byte_arrays && variable_bytes(key)->size() != values.array_len) {
      throw Panic("zelk_build: a byte-array key of another length than the table's");
    }
    pointer_width = std::max(pointer_width, pointer_width_needed(key));
  }
  for (const ParsedKey& value : values.values) pointer_width = std::max(pointer_width, pointer_width_needed(value));
  if (pointer_width <= 16) pointer_width = 0;

  std::vector<std::uint8_t>& out = written.bytes;
  out.reserve(ZELK_BLOB_HEADER_SIZE + 8 * state.disps.size() + n * (values.array_len + 32) + key_bytes + value_bytes);
  put(out, ZELK_BLOB_MAGIC, 8);
  put(out, ZELK_BLOB_VERSION, 2);
  out.push_back(static_cast<std::uint8_t>(shape));
  out.push_back(static_cast<std::uint8_t>(values.key_kind));
  out.push_back(values.value_kind ? static_cast<std::uint8_t>(*values.value_kind)
                                  : static_cast<std::uint8_t>(ZELK_BLOB_NO_VALUE));
  out.push_back(byte_arrays ? 1 : 0);
  out.push_back(static_cast<std::uint8_t>(pointer_width));
  out.push_back(0);
  put(out, values.array_len, 4);
  put(out, n, 4);
  put(out, state.key, 8);
  put(out, state.disps.size(), 4);
  const std::size_t lengths_at = out.size();
  put(out, 0, 8);  // the areas' lengths, known once the records are written
  put(out, 0, 4);
  for (const auto& [first, second] : state.disps) {
    put(out, first, 4);
    put(out, second, 4);
  }

  Area key_area;
  Area value_area;
  key_area.reserve(key_bytes);
  value_area.reserve(value_bytes);
  for (std::size_t slot = 0; slot < n; ++slot) {
    const std::size_t entry = state.map[slot];
    put_part(out, key_area, keys[entry], byte_arrays);
    if (!set) put_part(out, value_area, values.values[entry], false);
  }
  put_at(out, lengths_at, key_area.size(), 4);
  put_at(out, lengths_at + 4, value_area.size(), 4);
  out.insert(out.end(), key_area.bytes().begin(), key_area.bytes().end());
  out.insert(out.end(), value_area.bytes().begin(), value_area.bytes().end());
  return written;
}

}  // namespace zelk::macros::blob
