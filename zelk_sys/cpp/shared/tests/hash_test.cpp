#include "zelk/shared/hash.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "zelk/macros/utf8.h"
#include "zelk/shared/fast_hash.h"
#include "zelk/shared/vocabulary.h"
#include "zelk/test_support/contract_file.h"

namespace zelk::shared {
namespace {

using test_support::ContractRecord;
using test_support::from_hex;
using test_support::read_contract;

std::vector<std::uint8_t> encoding_of(const auto& value) {
  ByteCollector sink;
  zelk_hash(value, sink);
  return sink.bytes;
}

template <int C, int D>
SipHash128 sip(std::uint64_t k0, std::uint64_t k1, const std::vector<std::uint8_t>& msg) {
  BasicSipHasher128<C, D> h(k0, k1);
  h.write(msg.data(), msg.size());
  return h.finish();
}

// The reference output bytes: h1 then h2, each little-endian.
std::vector<std::uint8_t> output_bytes(SipHash128 out) {
  std::vector<std::uint8_t> bytes;
  for (std::uint64_t half : {out.h1, out.h2})
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(half >> (8 * i)));
  return bytes;
}

template <int C, int D>
void check_reference_rows(const std::string& kind) {
  // Key bytes 00..0f, as the reference vectors use them.
  const std::uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
  for (const ContractRecord& r : read_contract(kind)) {
    std::vector<std::uint8_t> msg(static_cast<std::size_t>(r.number("n")));
    for (std::size_t i = 0; i < msg.size(); ++i) msg[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(output_bytes(sip<C, D>(k0, k1, msg)), from_hex(r.at("out"))) << "line " << r.line;
  }
}

TEST(SipHash, MatchesReferenceSipHash24) { check_reference_rows<2, 4>("sip24ref"); }

TEST(SipHash, MatchesReferenceSipHash13) { check_reference_rows<1, 3>("sip13ref"); }

TEST(SipHash, MatchesContractRows) {
  for (const ContractRecord& r : read_contract("sip13")) {
    const std::vector<std::uint8_t> msg = from_hex(r.at("msg"));
    const SipHash128 expected{r.number("h1"), r.number("h2")};
    EXPECT_EQ((sip<1, 3>(0, r.number("key"), msg)), expected) << "line " << r.line;
    // hash() splits the same output into the three words.
    const Hashes words = hash(std::span<const std::uint8_t>(msg), r.number("key"));
    const Hashes split{static_cast<std::uint32_t>(expected.h1 >> 32), static_cast<std::uint32_t>(expected.h1),
                       static_cast<std::uint32_t>(expected.h2)};
    EXPECT_EQ(words, split) << "line " << r.line;
  }
}

// Only the concatenation of the bytes counts: every way of cutting a message
// into two or three writes gives the one-write result.
TEST(SipHash, StreamingIgnoresHowBytesAreSplit) {
  std::vector<std::uint8_t> msg(40);
  for (std::size_t i = 0; i < msg.size(); ++i) msg[i] = static_cast<std::uint8_t>(i * 37 + 11);
  for (std::size_t len : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 40u}) {
    const std::vector<std::uint8_t> m(msg.begin(), msg.begin() + static_cast<std::ptrdiff_t>(len));
    const SipHash128 whole = sip<1, 3>(0, 99, m);
    for (std::size_t a = 0; a <= len; ++a) {
      for (std::size_t b = a; b <= len; ++b) {
        SipHasher13 h(0, 99);
        h.write(m.data(), a);
        h.write(m.data() + a, b - a);
        h.write(m.data() + b, len - b);
        ASSERT_EQ(h.finish(), whole) << "len " << len << " cut at " << a << ", " << b;
      }
    }
  }
}

// --- words rows: a key value written as a Rust literal, its encoding, its words.

std::string decode_text(const std::string& quoted) {
  // Between the quotes: plain characters and \u{...} escapes.
  std::string out;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] != '\\') {
      out += quoted[i];
      continue;
    }
    if (quoted.compare(i, 3, "\\u{") != 0) throw std::runtime_error("unsupported escape in " + quoted);
    const std::size_t close = quoted.find('}', i);
    macros::append_utf8(out, static_cast<char32_t>(std::stoul(quoted.substr(i + 3, close - i - 3), nullptr, 16)));
    i = close;
  }
  return out;
}

char32_t decode_char(const std::string& quoted) {
  const std::string text = decode_text(quoted);
  char32_t c = 0;
  if (macros::utf8_at(text, 0, c) != text.size()) throw std::runtime_error("not one character: " + quoted);
  return c;
}

// The value of an integer literal with its suffix removed, as 128 bits.
shared::u128 decode_integer(const std::string& lit, const std::string& suffix) {
  std::string digits = lit.substr(0, lit.size() - suffix.size());
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  shared::u128 v = 0;
  for (char d : digits) v = v * 10 + static_cast<unsigned>(d - '0');
  return negative ? -v : v;
}

// The C++ type of an integer kind's values, by its row's width and sign.
template <unsigned Bits, bool Signed>
using IntegerOf = std::conditional_t<
    Bits == 8, std::conditional_t<Signed, std::int8_t, std::uint8_t>,
    std::conditional_t<
        Bits == 16, std::conditional_t<Signed, std::int16_t, std::uint16_t>,
        std::conditional_t<Bits == 32, std::conditional_t<Signed, std::int32_t, std::uint32_t>,
                           std::conditional_t<Bits == 64, std::conditional_t<Signed, std::int64_t, std::uint64_t>,
                                              std::conditional_t<Signed, i128, u128>>>>>;

// Calls f with the key value of the row, as the C++ type of its kind: an
// integer's from its row of ZELK_KEY_KINDS, by its suffix, which the kinds
// without one never match. f takes its encoding, its words and its words
// under the fast hash.
void with_key_value(const ContractRecord& r, const std::function<void(std::vector<std::uint8_t>, Hashes, Hashes)>& f) {
  const std::string& kind = r.at("kind");
  const std::string& lit = r.at("lit");
  const std::uint64_t key = r.number("key");
  auto run = [&](const auto& value) { f(encoding_of(value), hash(value, key), fast_hash(value, key)); };
  if (kind == "str") run(decode_text(lit));
  else if (kind == "bytes") {
    const std::string text = decode_text(lit.substr(1));
    run(std::vector<std::uint8_t>(text.begin(), text.end()));
  } else if (kind == "char") run(decode_char(lit));
  else if (kind == "bool") run(lit == "true");
  else {
    bool known = false;
#define ZELK_INTEGER_KIND(name, cxx, code, type, suffix, bits, is_signed)         \
  if (kind == suffix) {                                                           \
    known = true;                                                                 \
    run(static_cast<IntegerOf<bits, is_signed != 0>>(decode_integer(lit, kind))); \
  }
    ZELK_KEY_KINDS(ZELK_INTEGER_KIND)
#undef ZELK_INTEGER_KIND
    if (!known) FAIL() << "line " << r.line << ": unknown kind " << kind;
  }
}

TEST(KeyHashing, WordsRowsGiveTheirEncodingAndWords) {
  std::set<std::string> kinds;
  for (const ContractRecord& r : read_contract("words")) {
    const Hashes expected{static_cast<std::uint32_t>(r.number("selector")),
                          static_cast<std::uint32_t>(r.number("factor")),
                          static_cast<std::uint32_t>(r.number("addend"))};
    with_key_value(r, [&](std::vector<std::uint8_t> encoding, Hashes words, Hashes) {
      EXPECT_EQ(encoding, from_hex(r.at("msg"))) << "line " << r.line << " " << r.at("lit");
      EXPECT_EQ(words, expected) << "line " << r.line << " " << r.at("lit");
    });
    kinds.insert(r.at("kind"));
  }
  // Every kind of the vocabulary has its vectors.
  EXPECT_EQ(kinds.size(), std::size_t{ZELK_KEY_KIND_COUNT});
}

Hashes words_of_row(const ContractRecord& r) {
  return {static_cast<std::uint32_t>(r.number("selector")), static_cast<std::uint32_t>(r.number("factor")),
          static_cast<std::uint32_t>(r.number("addend"))};
}

// The fast hash of bytes of every length around its word boundaries, under
// several hash keys; fed in one write or in two, the words are the same.
TEST(FastHash, MatchesContractRows) {
  std::size_t rows = 0;
  for (const ContractRecord& r : read_contract("fast")) {
    const std::vector<std::uint8_t> msg = from_hex(r.at("msg"));
    const std::uint64_t key = r.number("key");
    const Hashes expected = words_of_row(r);
    EXPECT_EQ(fast_words(key, msg.data(), msg.size()), expected) << "line " << r.line;
    EXPECT_EQ(fast_hash(std::span<const std::uint8_t>(msg), key), expected) << "line " << r.line;
    FastSink split;
    split.write(msg.data(), msg.size() / 2);
    split.write(msg.data() + msg.size() / 2, msg.size() - msg.size() / 2);
    EXPECT_EQ(split.words(key), expected) << "line " << r.line << ", in two writes";
    ++rows;
  }
  EXPECT_GT(rows, 100u);
}

TEST(FastHash, WordsOfEveryKeyKind) {
  std::set<std::string> kinds;
  for (const ContractRecord& r : read_contract("fastwords")) {
    with_key_value(r, [&](std::vector<std::uint8_t> encoding, Hashes, Hashes fast) {
      EXPECT_EQ(encoding, from_hex(r.at("msg"))) << "line " << r.line;
      EXPECT_EQ(fast, words_of_row(r)) << "line " << r.line << " " << r.at("lit");
    });
    kinds.insert(r.at("kind"));
  }
  EXPECT_EQ(kinds.size(), std::size_t{ZELK_KEY_KIND_COUNT});
}

// The bucket is the high half of selector * buckets: every bucket below
// the count, the whole range of selectors spread evenly.
TEST(FastHash, BucketIsTheHighHalfOfTheProduct) {
  EXPECT_EQ(fast_bucket(0, 7), 0u);
  EXPECT_EQ(fast_bucket(UINT32_MAX, 7), 6u);
  EXPECT_EQ(fast_bucket(0x80000000u, 10), 5u);
  EXPECT_EQ(fast_bucket(0x80000000u - 1, 10), 4u);
  EXPECT_EQ(fast_bucket(UINT32_MAX, 1), 0u);
}

// The borrowed and owned forms of text and bytes feed the same bytes, and
// widths are never narrowed or widened by an overload that is not the kind's.
TEST(KeyHashing, EncodingsOfEveryForm) {
  using Bytes = std::vector<std::uint8_t>;
  const Bytes abc{0x61, 0x62, 0x63};
  const std::string text = "abc";
  EXPECT_EQ(encoding_of(std::string_view("abc")), abc);
  EXPECT_EQ(encoding_of(text), abc);
  EXPECT_EQ(encoding_of("abc"), abc);  // a C string is text, not a bool
  EXPECT_EQ(encoding_of(abc), abc);
  EXPECT_EQ(encoding_of(std::span<const std::uint8_t>(abc)), abc);
  EXPECT_EQ(encoding_of(std::string("\xc3\xa9")), (Bytes{0xc3, 0xa9}));  // text as UTF-8
  EXPECT_EQ(encoding_of(U'\u00e9'), (Bytes{0xe9, 0, 0, 0}));             // char as its scalar
  EXPECT_EQ(encoding_of(std::int16_t{-1}), (Bytes{0xff, 0xff}));
  EXPECT_EQ(encoding_of(std::uint16_t{256}), (Bytes{0x00, 0x01}));
  EXPECT_EQ(encoding_of(std::int32_t{-2}), (Bytes{0xfe, 0xff, 0xff, 0xff}));
  EXPECT_EQ(encoding_of(std::uint64_t{0x0102030405060708}), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
  Bytes one128(16, 0);
  one128[0] = 1;
  EXPECT_EQ(encoding_of(shared::i128{1}), one128);
  EXPECT_EQ(encoding_of(static_cast<shared::u128>(1) << 120), ([] {
              Bytes b(16, 0);
              b[15] = 1;
              return b;
            }()));
  EXPECT_EQ(encoding_of(true), Bytes{1});
  EXPECT_EQ(encoding_of(false), Bytes{0});
  EXPECT_EQ(encoding_of(std::string()), Bytes{});
  EXPECT_EQ(encoding_of(Bytes{}), Bytes{});
}

TEST(KeyHashing, OverloadTrapsAreClosed) {
  // Character types without a fixed key width would be promoted to int.
  static_assert(!Encodable<char>);
  static_assert(!Encodable<char16_t>);
  static_assert(!Encodable<wchar_t>);
  // A pointer that is not a C string has no encoding (it must not become bool).
  static_assert(!Encodable<const std::uint8_t*>);
  static_assert(!Encodable<const void*>);
  static_assert(Encodable<bool> && Encodable<char32_t> && Encodable<const char*>);
  // An int is an i32, not ambiguous and not bool.
  EXPECT_EQ(encoding_of(1), (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

TEST(KeyHashing, EmptyStringAndEmptyBytesDependOnTheKeyAlone) {
  for (std::uint64_t key : {0ULL, 1ULL, 7ULL, ~0ULL}) {
    EXPECT_EQ(hash(std::string(), key), hash(std::vector<std::uint8_t>(), key));
  }
  EXPECT_NE(hash(std::string(), 1), hash(std::string(), 2));
}

TEST(Displace, WrapsAt32Bits) {
  struct Row {
    std::uint32_t factor, addend, first, second, expected;
  };
  const Row rows[] = {
      {0, 0, 0, 0, 0},
      {3, 4, 5, 6, 6 + 3 * 5 + 4},
      {0xFFFFFFFF, 0, 2, 0, 0xFFFFFFFE},
      {0x80000000, 0x80000000, 1, 0, 0},
      {1, 0xFFFFFFFF, 0, 1, 0},
      {0x10000, 0, 0x10000, 5, 5},  // the product overflows exactly to 0
  };
  for (const Row& r : rows) {
    EXPECT_EQ(displace(r.factor, r.addend, r.first, r.second), r.expected)
        << r.factor << " " << r.addend << " " << r.first << " " << r.second;
  }
  static_assert(displace(0xFFFFFFFF, 0, 2, 0) == 0xFFFFFFFE);
}

}  // namespace
}  // namespace zelk::shared
