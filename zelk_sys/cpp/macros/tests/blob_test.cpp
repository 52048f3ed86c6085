/*
 * Builds tables through the C function zelk_table_build with the blob flag set and checks the
 * returned bytes position by position. Keys and values are encoded into request bytes, the reply
 * is copied into a vector, and numbers are read from it in little-endian order. The layout tests
 * take the expected hash key, displacements and slot order from table::solve on the same keys, so
 * they rely on the search giving the same state each time. The last test covers requests that must
 * be refused, where the reply's bytes carry an error instead of a table.
 */
#include "zelk/macros/blob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "zelk/macros/table_abi.h"

namespace zelk::macros {
namespace {

// Owns a copy of a reply's bytes, so it stays valid after the C buffer is freed. The data is a
// blob on success and message text on a panic, which is why text() is what the failure output
// prints.
struct Reply {
  std::uint32_t status;
  std::vector<std::uint8_t> data;
  std::string text() const { return std::string(data.begin(), data.end()); }
};

// zelk_table_build with the flag of the byte form over `keys`, with
// `values` as the request's value bytes (kinds, then records).
Reply build_blob(std::uint32_t shape, const std::vector<ParsedKey>& keys, const std::vector<std::uint8_t>& values,
                 std::uint32_t flags = 0) {
  // Held in a named local because the C call gets only a pointer and a length; the bytes must live
  // until it returns.
  const std::vector<std::uint8_t> request = table::encode_keys(keys);
  ZelkReply reply = zelk_table_build(shape, flags | ZELK_FLAG_BLOB, request.data(), request.size(), values.data(),
                                     values.size(), nullptr, 0);
  // The copy has to be made before zelk_free below, since reply.data points into the buffer that
  // call releases.
  Reply out{reply.status, std::vector<std::uint8_t>(reply.data, reply.data + reply.len)};
  zelk_free(reply.data, reply.len);
  return out;
}

ParsedKey text(const std::string& s) { return ParsedKey::string(s); }
ParsedKey bytes(const std::vector<std::uint8_t>& b) { return ParsedKey::byte_string(b); }
ParsedKey u32(std::uint32_t v) { return ParsedKey::scalar(KeyKind::U32, v); }
ParsedKey u64(std::uint64_t v) { return ParsedKey::scalar(KeyKind::U64, v); }

// The kinds of a request: key kind, N, value kind.
std::vector<std::uint8_t> kinds(std::uint8_t key, std::uint32_t n, std::uint8_t value) {
  // N is spread over four bytes, lowest first, so N = 3 gives 3, 0, 0, 0 and the whole prefix is
  // always six bytes long. Records of the values, if there are any, are appended after it.
  return {key,
          static_cast<std::uint8_t>(n),
          static_cast<std::uint8_t>(n >> 8),
          static_cast<std::uint8_t>(n >> 16),
          static_cast<std::uint8_t>(n >> 24),
          value};
}

// Reads a little-endian number by starting at its last byte and shifting left: the bytes 01 02
// with width 2 give 2, then 2 * 256 + 1 = 513. The bounds-checked data.at throws when a blob is
// too short, rather than reading past its end.
std::uint64_t at(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = width; i-- > 0;) v = (v << 8) | data.at(offset + i);
  return v;
}

// A header field, by its names in vocabulary.h.
#define FIELD(data, name) at(data, ZELK_BLOB_AT_##name, ZELK_BLOB_SIZE_##name)

// A map of text keys to u32 values: the header, the hash state of the
// pipeline's own search, and each slot's record naming its entry's key and
// value, in slot order.
TEST(Blob, HoldsTheSearchedTableInSlotOrder) {
  std::vector<ParsedKey> keys;
  // The kinds must come first; the loop appends one value record per key behind them, in the order
  // of the keys.
  std::vector<std::uint8_t> values = kinds(ZELK_KEY_STRING, 0, ZELK_KEY_U32);
  for (std::uint32_t i = 0; i < 40; ++i) {
    keys.push_back(text("key " + std::to_string(i)));
    // Values use the same encoding as keys, so a list of one "key" yields the record of one value.
    // Entry i gets the value i * 3, which lets the slot loop below work out the expected value
    // from the entry index alone.
    const std::vector<std::uint8_t> record = table::encode_keys(std::vector<ParsedKey>{u32(i * 3)});
    values.insert(values.end(), record.begin(), record.end());
  }
  // The expected state comes from a search run here, apart from the one behind the C call.
  const table::Solution solution = table::solve(keys);
  ASSERT_EQ(solution.status, ZELK_STATUS_OK);
  const Reply reply = build_blob(ZELK_SHAPE_MAP, keys, values);
  ASSERT_EQ(reply.status, ZELK_STATUS_OK) << reply.text();
  const std::vector<std::uint8_t>& b = reply.data;

  EXPECT_EQ(FIELD(b, MAGIC), ZELK_BLOB_MAGIC);
  EXPECT_EQ(FIELD(b, VERSION), ZELK_BLOB_VERSION);
  EXPECT_EQ(FIELD(b, SHAPE), ZELK_SHAPE_MAP);
  EXPECT_EQ(FIELD(b, KEY_KIND), ZELK_KEY_STRING);
  EXPECT_EQ(FIELD(b, VALUE_KIND), ZELK_KEY_U32);
  EXPECT_EQ(FIELD(b, HASH), ZELK_BLOB_HASH_SIP);
  EXPECT_EQ(FIELD(b, ENTRIES), keys.size());
  EXPECT_EQ(FIELD(b, HASH_KEY), solution.state.key);
  EXPECT_EQ(FIELD(b, RESERVED), 0u);
  // An assertion rather than an expectation, because the loop below and all later offsets are
  // computed from this count.
  ASSERT_EQ(FIELD(b, BUCKETS), solution.state.disps.size());
  for (std::size_t d = 0; d < solution.state.disps.size(); ++d) {
    EXPECT_EQ(at(b, ZELK_BLOB_HEADER_SIZE + 8 * d, 4), solution.state.disps[d].first);
    EXPECT_EQ(at(b, ZELK_BLOB_HEADER_SIZE + 8 * d + 4, 4), solution.state.disps[d].second);
  }
  // Each displacement pair takes 8 bytes. Each record takes 12: the key's offset, its length and
  // the u32 value, 4 bytes each. The text of the keys follows the last record.
  const std::size_t records = ZELK_BLOB_HEADER_SIZE + 8 * solution.state.disps.size();
  const std::size_t key_bytes = records + 12 * keys.size();
  ASSERT_EQ(b.size(), key_bytes + FIELD(b, KEY_BYTES) + FIELD(b, VALUE_BYTES));
  EXPECT_EQ(FIELD(b, VALUE_BYTES), 0u) << "u32 values are in the records";
  for (std::size_t slot = 0; slot < keys.size(); ++slot) {
    // The state's map leads from a slot to the index of the entry stored there, so records are
    // compared with keys[entry] and not with keys[slot].
    const std::size_t entry = solution.state.map[slot];
    // The offset counts from the start of the key bytes area, not from the start of the blob.
    const std::size_t offset = static_cast<std::size_t>(at(b, records + 12 * slot, 4));
    const std::size_t len = static_cast<std::size_t>(at(b, records + 12 * slot + 4, 4));
    EXPECT_EQ(std::string(b.begin() + static_cast<std::ptrdiff_t>(key_bytes + offset),
                          b.begin() + static_cast<std::ptrdiff_t>(key_bytes + offset + len)),
              std::string(keys[entry].text()));
    EXPECT_EQ(at(b, records + 12 * slot + 8, 4), entry * 3);
  }
}

// A blob of the fast hash records it, and holds the fast search's table:
// its hash key, displacements and slot order.
TEST(Blob, OfTheFastHashRecordsItAndItsTable) {
  std::vector<ParsedKey> keys;
  // A set has no value records, so the six bytes of the kinds are the whole value part of the
  // request.
  std::vector<std::uint8_t> values = kinds(ZELK_KEY_STRING, 0, ZELK_BLOB_NO_VALUE);
  for (std::uint32_t i = 0; i < 40; ++i) keys.push_back(text("key " + std::to_string(i)));
  const table::Solution solution = table::solve(keys, {}, ZELK_HASH_FAST);
  ASSERT_EQ(solution.status, ZELK_STATUS_OK);
  // If both hashes gave the same state, the checks below would pass even for a blob built with the
  // wrong hash.
  ASSERT_NE(solution.state, table::solve(keys).state) << "the two hashes give one table";
  const Reply reply = build_blob(ZELK_SHAPE_SET, keys, values, ZELK_FLAG_FAST_HASH);
  ASSERT_EQ(reply.status, ZELK_STATUS_OK) << reply.text();
  const std::vector<std::uint8_t>& b = reply.data;
  EXPECT_EQ(FIELD(b, HASH), ZELK_BLOB_HASH_FAST);
  EXPECT_EQ(FIELD(b, HASH_KEY), solution.state.key);
  ASSERT_EQ(FIELD(b, BUCKETS), solution.state.disps.size());
  for (std::size_t d = 0; d < solution.state.disps.size(); ++d) {
    EXPECT_EQ(at(b, ZELK_BLOB_HEADER_SIZE + 8 * d, 4), solution.state.disps[d].first);
    EXPECT_EQ(at(b, ZELK_BLOB_HEADER_SIZE + 8 * d + 4, 4), solution.state.disps[d].second);
  }
  const std::size_t records = ZELK_BLOB_HEADER_SIZE + 8 * solution.state.disps.size();
  // Without a value a record is only the key's offset and length, hence 8 bytes instead of 12.
  const std::size_t key_bytes = records + 8 * keys.size();
  for (std::size_t slot = 0; slot < keys.size(); ++slot) {
    const std::size_t offset = static_cast<std::size_t>(at(b, records + 8 * slot, 4));
    const std::size_t len = static_cast<std::size_t>(at(b, records + 8 * slot + 4, 4));
    EXPECT_EQ(std::string(b.begin() + static_cast<std::ptrdiff_t>(key_bytes + offset),
                          b.begin() + static_cast<std::ptrdiff_t>(key_bytes + offset + len)),
              std::string(keys[solution.state.map[slot]].text()));
  }
}

// The ordered shapes: after the displacements, each slot's entry index,
// then the records in the order of the entries; the hash state is the one
// the unordered shapes get for the same keys.
TEST(Blob, OrderedShapesHoldTheIndexAndTheEntriesInOrder) {
  std::vector<ParsedKey> keys;
  std::vector<std::uint8_t> values = kinds(ZELK_KEY_U64, 0, ZELK_KEY_U32);
  for (std::uint32_t i = 0; i < 23; ++i) {
    // Keys and values both follow from the entry index, so the loop over the records can tell from
    // the bytes alone whether an entry is out of place: entry 2 has key 2000006 and value 9.
    keys.push_back(u64(std::uint64_t{i} * 1000003));
    const std::vector<std::uint8_t> record = table::encode_keys(std::vector<ParsedKey>{u32(i + 7)});
    values.insert(values.end(), record.begin(), record.end());
  }
  const table::Solution solution = table::solve(keys);
  ASSERT_EQ(solution.status, ZELK_STATUS_OK);
  const Reply ordered = build_blob(ZELK_SHAPE_ORDERED_MAP, keys, values);
  const Reply unordered = build_blob(ZELK_SHAPE_MAP, keys, values);
  ASSERT_EQ(ordered.status, ZELK_STATUS_OK) << ordered.text();
  ASSERT_EQ(unordered.status, ZELK_STATUS_OK) << unordered.text();
  const std::vector<std::uint8_t>& b = ordered.data;
  EXPECT_EQ(FIELD(b, SHAPE), ZELK_SHAPE_ORDERED_MAP);
  EXPECT_EQ(FIELD(b, HASH_KEY), solution.state.key);
  const std::size_t disps_end = ZELK_BLOB_HEADER_SIZE + 8 * solution.state.disps.size();
  // The comparison starts at the hash key because the shape field before it differs between the
  // two blobs.
  EXPECT_TRUE(std::equal(b.begin() + ZELK_BLOB_AT_HASH_KEY, b.begin() + static_cast<std::ptrdiff_t>(disps_end),
                         unordered.data.begin() + ZELK_BLOB_AT_HASH_KEY));
  // Each key costs 4 bytes of index and a 12-byte record, 8 for the u64 key and 4 for the u32
  // value. The keys fit in their records, so no key bytes follow. With 5 buckets and 23 keys, the
  // index would start 40 bytes after the header and the records 92 bytes after that.
  ASSERT_EQ(b.size(), disps_end + 4 * keys.size() + 12 * keys.size());
  const std::size_t records = disps_end + 4 * keys.size();
  for (std::size_t slot = 0; slot < keys.size(); ++slot) {
    EXPECT_EQ(at(b, disps_end + 4 * slot, 4), solution.state.map[slot]);
  }
  // Records are addressed by entry here, not by slot; a lookup has to go through the index checked
  // above.
  for (std::size_t entry = 0; entry < keys.size(); ++entry) {
    EXPECT_EQ(at(b, records + 12 * entry, 8), entry * 1000003);
    EXPECT_EQ(at(b, records + 12 * entry + 8, 4), entry + 7);
  }

  // The same keys give the same displacements, so disps_end still holds for the set; only the
  // records shrink, from 12 bytes to 8.
  const Reply set = build_blob(ZELK_SHAPE_ORDERED_SET, keys, kinds(ZELK_KEY_U64, 0, ZELK_BLOB_NO_VALUE));
  ASSERT_EQ(set.status, ZELK_STATUS_OK) << set.text();
  EXPECT_EQ(FIELD(set.data, SHAPE), ZELK_SHAPE_ORDERED_SET);
  EXPECT_EQ(set.data.size(), disps_end + 4 * keys.size() + 8 * keys.size());
}

// Byte-array keys are stored in their records, N in the header; usize keys
// record the pointer width they need.
TEST(Blob, ArraysInlineAndMachineWordsTheirWidth) {
  const Reply arrays = build_blob(ZELK_SHAPE_SET, {bytes({1, 2, 3}), bytes({4, 5, 6})},
                                  kinds(ZELK_KEY_BYTE_STRING, 3, ZELK_BLOB_NO_VALUE), ZELK_FLAG_BYTE_ARRAYS);
  ASSERT_EQ(arrays.status, ZELK_STATUS_OK) << arrays.text();
  EXPECT_EQ(FIELD(arrays.data, FLAGS), ZELK_BLOB_FLAG_BYTE_ARRAYS);
  EXPECT_EQ(FIELD(arrays.data, ARRAY_LEN), 3u);
  EXPECT_EQ(FIELD(arrays.data, KEY_BYTES), 0u) << "no key bytes area";
  // The two keys of three bytes lie back to back without offsets, lengths or padding: 6 bytes
  // after the displacements.
  EXPECT_EQ(arrays.data.size(), ZELK_BLOB_HEADER_SIZE + 8 * FIELD(arrays.data, BUCKETS) + 2 * 3);

  // 1 << 40 does not fit in 32 bits, so one such key makes the whole table record 64, even with a
  // small key beside it. The key 7 alone leaves the field at 0.
  const ParsedKey wide = ParsedKey::scalar(KeyKind::Usize, std::uint64_t{1} << 40);
  const ParsedKey narrow = ParsedKey::scalar(KeyKind::Usize, std::uint64_t{7});
  EXPECT_EQ(FIELD(build_blob(ZELK_SHAPE_SET, {wide, narrow}, kinds(ZELK_KEY_USIZE, 0, ZELK_BLOB_NO_VALUE)).data,
                  POINTER_WIDTH),
            64u);
  EXPECT_EQ(
      FIELD(build_blob(ZELK_SHAPE_SET, {narrow}, kinds(ZELK_KEY_USIZE, 0, ZELK_BLOB_NO_VALUE)).data, POINTER_WIDTH),
      0u);
}

// Each row breaks one rule of the request and expects a panic status whose data is exactly the
// message. The message also labels the row when a check fails.
TEST(Blob, MalformedRequestsComeBackAsPanics) {
  struct Row {
    std::uint32_t shape;
    std::vector<ParsedKey> keys;
    std::vector<std::uint8_t> values;
    std::uint32_t flags;
    std::string message;
  };
  // A well-formed value part for one entry. It fails in the rows only where two keys are sent with
  // it, and is accepted further down with a single key.
  std::vector<std::uint8_t> one_u64 = kinds(ZELK_KEY_U32, 0, ZELK_KEY_U64);
  const std::vector<std::uint8_t> record = table::encode_keys(std::vector<ParsedKey>{u64(1)});
  one_u64.insert(one_u64.end(), record.begin(), record.end());
  // The kinds announce u64 but the record that follows is a u32, so the record contradicts its own
  // prefix.
  std::vector<std::uint8_t> one_u32_as_u64 = kinds(ZELK_KEY_U32, 0, ZELK_KEY_U64);
  const std::vector<std::uint8_t> u32_record = table::encode_keys(std::vector<ParsedKey>{u32(1)});
  one_u32_as_u64.insert(one_u32_as_u64.end(), u32_record.begin(), u32_record.end());
  const std::vector<Row> rows = {
      {ZELK_SHAPE_SET, {u32(1)}, {}, 0, "zelk_build: a blob request without its kinds"},
      // ZELK_KEY_KIND_COUNT: the first number no kind has.
      {ZELK_SHAPE_SET, {u32(1)}, kinds(ZELK_KEY_KIND_COUNT, 0, ZELK_BLOB_NO_VALUE), 0, "zelk_build: unknown key kind"},
      {ZELK_SHAPE_MAP, {u32(1)}, kinds(ZELK_KEY_U32, 0, ZELK_KEY_KIND_COUNT), 0, "zelk_build: unknown value kind"},
      {ZELK_SHAPE_MAP, {u32(1)}, one_u32_as_u64, 0, "zelk_build: a value of another kind than the table's"},
      {ZELK_SHAPE_SET,
       {u32(1)},
       kinds(ZELK_KEY_U64, 0, ZELK_BLOB_NO_VALUE),
       0,
       "zelk_build: a key of another kind than the table's"},
      {ZELK_SHAPE_SET,
       {u32(1)},
       kinds(ZELK_KEY_U32, 0, ZELK_KEY_U32),
       0,
       "zelk_build: a blob's values and its shape differ"},
      {ZELK_SHAPE_MAP, {u32(1), u32(2)}, one_u64, 0, "zelk_build: entries and hash state differ"},
      {ZELK_SHAPE_SET,
       {bytes({1}), bytes({1, 2})},
       kinds(ZELK_KEY_BYTE_STRING, 1, ZELK_BLOB_NO_VALUE),
       ZELK_FLAG_BYTE_ARRAYS,
       "zelk_build: a byte-array key of another length than the table's"},
      {ZELK_SHAPE_SET,
       {u32(1)},
       kinds(ZELK_KEY_U32, 4, ZELK_BLOB_NO_VALUE),
       0,
       "zelk_build: a byte-array length for keys that are not byte arrays"},
  };
  for (const Row& row : rows) {
    const Reply reply = build_blob(row.shape, row.keys, row.values, row.flags);
    EXPECT_EQ(reply.status, ZELK_STATUS_PANIC) << row.message;
    EXPECT_EQ(reply.text(), row.message);
  }
  // The counterpart to the row with two keys: the same value bytes succeed with one key, so that
  // row fails for its count and not for its encoding.
  EXPECT_EQ(build_blob(ZELK_SHAPE_MAP, {u32(1)}, one_u64).status, ZELK_STATUS_OK);
  // A duplicate is reported as for the source form, with the key's literal.
  const Reply duplicate = build_blob(ZELK_SHAPE_SET, {u32(5), u32(5)}, kinds(ZELK_KEY_U32, 0, ZELK_BLOB_NO_VALUE));
  EXPECT_EQ(duplicate.status, ZELK_STATUS_DUPLICATE);
  // The literal starts after the first 16 bytes of the reply and runs to its end.
  EXPECT_EQ(std::string(duplicate.data.begin() + 16, duplicate.data.end()), "5u32");
}

}  // namespace
}  // namespace zelk::macros
