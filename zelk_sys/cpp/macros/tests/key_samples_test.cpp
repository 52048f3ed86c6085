// The keys of every kind, from the one table of samples that every suite
// takes them from (tests/data/key_samples.rs): each row is checked here
// against the kinds' rows, the macros' evaluation and the build-time
// tables' bytes and literals, so that a new kind is tested through the core
// by its row alone.

#include "key_samples.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelk/host/diagnostic.h"
#include "zelk/host/span_table.h"
#include "zelk/macros/input.h"
#include "zelk/macros/parser.h"
#include "zelk/macros/table_abi.h"
#include "zelk/shared/panic.h"

namespace zelk::macros {
namespace {

using testing::KeySample;
using testing::KeySampleRow;

const std::vector<KeySampleRow>& samples() {
  static const std::vector<KeySampleRow> rows = testing::read_key_samples();
  return rows;
}

std::optional<KeyKind> kind_named(std::string_view name) {
  for (const KeyKindInfo& k : kKeyKinds) {
    if (testing::key_kind_name(k.kind) == name) return k.kind;
  }
  return std::nullopt;
}

// Where a failure about a row's key points.
std::string where(const KeySampleRow& row, const KeySample& sample) {
  return testing::key_samples_at(sample.line) + ": " + row.name + " key " + sample.source;
}

// Every key of every row whose kind is known and which evaluated: the keys
// the later checks take, the others being the failures of
// KeysEvaluateToTheirRowsKind.
template <class Check>
void for_each_key(Check check) {
  for (const KeySampleRow& row : samples()) {
    if (!kind_named(row.name)) continue;
    for (const std::vector<KeySample>* list : {&row.keys, &row.absent}) {
      for (const KeySample& sample : *list) {
        if (!sample.key) continue;
        SCOPED_TRACE(where(row, sample));
        check(*sample.key);
      }
    }
  }
}

// A kind without a row would be tested through no layer: every suite takes
// a kind's keys from its row.
TEST(KeySamples, EveryKindHasARow) {
  for (const KeyKindInfo& k : kKeyKinds) {
    const std::string_view name = testing::key_kind_name(k.kind);
    std::size_t rows = 0;
    for (const KeySampleRow& row : samples()) rows += row.name == name ? 1u : 0u;
    if (rows == 0) {
      ADD_FAILURE() << "the key kind " << name << " has no row in tests/data/key_samples.rs: add `" << name << ": "
                    << k.type << " = [keys], absent [keys];` to with_key_samples!";
    }
    EXPECT_LE(rows, 1u) << "the key kind " << name << " has " << rows << " rows";
  }
}

TEST(KeySamples, EveryRowNamesAKindOfItsType) {
  ASSERT_FALSE(samples().empty());
  for (const KeySampleRow& row : samples()) {
    const std::optional<KeyKind> kind = kind_named(row.name);
    if (!kind) {
      ADD_FAILURE() << testing::key_samples_at(row.line) << ": the row " << row.name
                    << " names no kind of ZELK_KEY_KINDS";
      continue;
    }
    EXPECT_EQ(row.type, key_kind_info(*kind).type) << testing::key_samples_at(row.line) << ": the row " << row.name;
  }
}

// As the macros evaluate a key: no "unsupported key expression", no panic,
// and the row's kind.
TEST(KeySamples, KeysEvaluateToTheirRowsKind) {
  for (const KeySampleRow& row : samples()) {
    const std::optional<KeyKind> kind = kind_named(row.name);
    if (!kind) continue;
    EXPECT_GE(row.keys.size(), 2u) << testing::key_samples_at(row.line) << ": the row " << row.name;
    for (const std::vector<KeySample>* list : {&row.keys, &row.absent}) {
      for (const KeySample& sample : *list) {
        if (!sample.key) {
          ADD_FAILURE() << where(row, sample) << ": " << sample.failure;
          continue;
        }
        EXPECT_EQ(testing::key_kind_name(sample.key->kind()), row.name) << where(row, sample);
      }
    }
  }
}

TEST(KeySamples, KeysDifferFromEachOtherAndFromTheAbsent) {
  for (const KeySampleRow& row : samples()) {
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
      const KeySample& a = row.keys[i];
      if (!a.key) continue;
      for (std::size_t j = i + 1; j < row.keys.size(); ++j) {
        const KeySample& b = row.keys[j];
        EXPECT_FALSE(b.key && *a.key == *b.key) << where(row, b) << " is the same key as " << a.source;
      }
      for (const KeySample& b : row.absent) {
        EXPECT_FALSE(b.key && *a.key == *b.key) << where(row, b) << ", absent, is the key " << a.source;
      }
    }
    // The keys as one set macro's body: read, evaluated and found distinct
    // by the macros' own duplicate check.
    host::LexedInput body = host::lex_input(row.keys_source);
    Parser parser(body.stream, host::SpanTable::kCallSite);
    std::string refused;
    try {
      Result<Set> set = Set::parse(parser);
      if (!set) {
        refused = set.error().messages.at(0).text;
      } else if (set->entries.size() != row.keys.size()) {
        refused = std::to_string(set->entries.size()) + " entries";
      }
    } catch (const shared::Panic& panic) { refused = std::string("panic: ") + panic.what(); }
    EXPECT_EQ(refused, "") << testing::key_samples_at(row.line) << ": the keys of " << row.name << " as a set";
  }
}

// What a build-time table writes for a key is a literal that the macros
// evaluate to that key, with byte strings also in their array form.
TEST(KeySamples, WrittenLiteralsReadBackAsTheirKeys) {
  for_each_key([](const ParsedKey& key) {
    for (bool byte_arrays : {false, true}) {
      std::string literal;
      table::write_literal(literal, key, byte_arrays);
      SCOPED_TRACE("written: " + literal);
      host::LexedInput in = host::lex_input(literal);
      Parser parser(in.stream, host::SpanTable::kCallSite);
      Result<Expr> expr = parser.parse_expr();
      ASSERT_TRUE(expr);
      EXPECT_TRUE(parser.at_end());
      const std::optional<ParsedKey> read = ParsedKey::from_expr(*expr);
      ASSERT_TRUE(read);
      EXPECT_EQ(*read, key);
    }
  });
}

// The request bytes of one key as zelk_build sends them (table_abi.h): the
// kind's code, then a key of variable length's byte count (u64) and bytes,
// or a scalar's value at its width; little-endian.
std::vector<std::uint8_t> request_of(const ParsedKey& key) {
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(key.kind())};
  const auto put = [&](shared::u128 v, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  if (key.variable()) {
    put(key.variable_bytes().size(), 8);
    out.insert(out.end(), key.variable_bytes().begin(), key.variable_bytes().end());
  } else {
    put(key.bits(), scalar_width(key.kind()) / 8);
  }
  return out;
}

// The core reads each key's request bytes back as the key, and writes the
// same bytes for it; a row's keys in one request read back in order.
TEST(KeySamples, RequestBytesReadBackAsTheirKeys) {
  for_each_key([](const ParsedKey& key) {
    const std::vector<std::uint8_t> request = request_of(key);
    EXPECT_EQ(table::decode_keys(request), std::vector<ParsedKey>{key});
    EXPECT_EQ(table::encode_keys(std::span<const ParsedKey>(&key, 1)), request);
    // One byte short is a truncated request, never another key.
    const std::vector<std::uint8_t> short_request(request.begin(), request.end() - 1);
    try {
      (void)table::decode_keys(short_request);
      ADD_FAILURE() << "a request one byte short was read";
    } catch (const shared::Panic& panic) { EXPECT_STREQ(panic.what(), "zelk_build: truncated key records"); }
  });
  for (const KeySampleRow& row : samples()) {
    std::vector<std::uint8_t> request;
    std::vector<ParsedKey> keys;
    for (const KeySample& sample : row.keys) {
      if (!sample.key) continue;
      const std::vector<std::uint8_t> one = request_of(*sample.key);
      request.insert(request.end(), one.begin(), one.end());
      keys.push_back(*sample.key);
    }
    EXPECT_EQ(table::decode_keys(request), keys) << testing::key_samples_at(row.line);
  }
}

}  // namespace
}  // namespace zelk::macros
