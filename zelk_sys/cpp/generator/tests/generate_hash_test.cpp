#include "zelk/generator/generate_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "zelk/test_support/contract_file.h"
#include "zelk/test_support/reference_search.h"

namespace zelk::generator {
namespace {

using shared::Hashes;
using State = HashState;

// The invariants of a returned state for these words (words[i] = entry i's
// words under state.key) and the bucket rule of `policy`; an empty string
// when all hold.
std::string invariant_violation(const State& state, const std::vector<Hashes>& words,
                                HashPolicy policy = HashPolicy::sip) {
  const std::size_t n = words.size();
  const std::size_t buckets = (n + kKeysPerBucket - 1) / kKeysPerBucket;
  std::ostringstream err;
  if (state.map.size() != n) err << "map has " << state.map.size() << " slots for " << n << " entries; ";
  if (state.disps.size() != buckets) err << "disps has " << state.disps.size() << " pairs; ";
  if (!err.str().empty()) return err.str();
  std::vector<bool> seen(n, false);
  for (std::size_t s = 0; s < n; ++s) {
    if (state.map[s] >= n || seen[state.map[s]]) return "map is not a permutation";
    seen[state.map[s]] = true;
  }
  std::vector<bool> used(buckets, false);
  for (std::size_t i = 0; i < n; ++i) {
    const auto count = static_cast<std::uint32_t>(buckets);
    const std::uint32_t b =
        policy == HashPolicy::fast ? shared::fast_bucket(words[i].selector, count) : words[i].selector % count;
    used[b] = true;
    const auto [first, second] = state.disps[b];
    const std::uint32_t slot =
        shared::displace(words[i].factor, words[i].addend, first, second) % static_cast<std::uint32_t>(n);
    if (state.map[slot] != i)
      err << "entry " << i << " hashes to slot " << slot << " holding " << state.map[slot] << "; ";
  }
  for (std::size_t b = 0; b < buckets; ++b) {
    const auto [first, second] = state.disps[b];
    if (first >= n || second >= n) err << "bucket " << b << " has a displacement >= n; ";
    if (!used[b] && (first != 0 || second != 0)) err << "empty bucket " << b << " has a pair; ";
  }
  return err.str();
}

std::vector<Hashes> words_of(const std::vector<std::string>& keys, std::uint64_t key) {
  std::vector<Hashes> words;
  for (const auto& k : keys) words.push_back(shared::hash(k, key));
  return words;
}

std::vector<std::string> random_keys(std::size_t n, std::mt19937_64& rng) {
  std::set<std::string> seen;
  std::vector<std::string> keys;
  while (keys.size() < n) {
    std::string k(static_cast<std::size_t>(8 + rng() % 17), ' ');
    for (char& c : k) c = static_cast<char>(' ' + rng() % 95);
    if (seen.insert(k).second) keys.push_back(k);
  }
  return keys;
}

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::size_t start = 0;
  for (std::size_t pos; (pos = text.find(sep, start)) != std::string::npos; start = pos + 1)
    parts.push_back(text.substr(start, pos - start));
  parts.push_back(text.substr(start));
  return parts;
}

// The state of a contract row: its hash key, displacements and slot map.
State state_of_row(const test_support::ContractRecord& r) {
  State state{r.number("key"), {}, {}};
  for (const std::string& pair : split(r.at("disps"), ',')) {
    const auto parts = split(pair, ':');
    state.disps.emplace_back(std::stoul(parts[0]), std::stoul(parts[1]));
  }
  for (const std::string& slot : split(r.at("map"), ','))
    state.map.push_back(static_cast<std::uint32_t>(std::stoull(slot)));
  return state;
}

TEST(GenerateHash, ContractStatesForStringKeys) {
  for (const auto& r : test_support::read_contract("state")) {
    const std::vector<std::string> keys = split(r.at("keys"), '|');
    const State expected = state_of_row(r);
    EXPECT_EQ(generate_hash(keys), expected) << "line " << r.line;
    EXPECT_EQ(reference::generate_hash(std::span<const std::string>(keys)), expected) << "line " << r.line;
  }
}

TEST(GenerateHash, ContractStatesForStringKeysUnderTheFastHash) {
  for (const auto& r : test_support::read_contract("faststate")) {
    EXPECT_EQ(generate_hash(split(r.at("keys"), '|'), HashPolicy::fast), state_of_row(r)) << "line " << r.line;
  }
}

std::vector<Hashes> fast_words_of(const auto& keys, std::uint64_t key) {
  std::vector<Hashes> words;
  for (const auto& k : keys) words.push_back(shared::fast_hash(k, key));
  return words;
}

// Key sets that are hard for a weak hash: sequential integers of every
// width, keys that differ in one bit or in one byte, and a large random
// set of a million. The fast search places them all, with the state's
// invariants under its own bucket rule.
TEST(GenerateHash, FastHashPlacesHardKeySets) {
  auto check = [](const auto& keys, const std::string& what) {
    const SearchResult found = search_hash(keys, HashPolicy::fast);
    ASSERT_TRUE(found.found()) << what;
    const State& s = found.state();
    EXPECT_EQ(invariant_violation(s, fast_words_of(keys, s.key), HashPolicy::fast), "") << what;
  };
  for (const std::size_t n : {1u, 2u, 7u, 100u, 1000u, 20000u}) {
    std::vector<std::uint8_t> u8s;
    std::vector<std::uint16_t> u16s;
    std::vector<std::uint32_t> u32s;
    std::vector<std::uint64_t> u64s;
    std::vector<shared::u128> u128s;
    for (std::size_t i = 0; i < n; ++i) {
      if (i < 256) u8s.push_back(static_cast<std::uint8_t>(i));
      u16s.push_back(static_cast<std::uint16_t>(i));
      u32s.push_back(static_cast<std::uint32_t>(i));
      u64s.push_back(std::uint64_t{i} << 32);  // only the high word varies
      u128s.push_back(shared::u128(i) << 64);
    }
    check(u8s, "u8 n=" + std::to_string(n));
    check(u16s, "u16 n=" + std::to_string(n));
    check(u32s, "u32 n=" + std::to_string(n));
    check(u64s, "u64 << 32 n=" + std::to_string(n));
    check(u128s, "u128 << 64 n=" + std::to_string(n));
  }
  for (const std::size_t len : {1u, 3u, 4u, 7u, 8u, 9u, 16u, 17u, 40u}) {
    std::vector<std::string> bits, bytes;
    const std::string base(len, 'x');
    for (std::size_t i = 0; i < 8 * len; ++i) {
      std::string k = base;
      k[i / 8] = static_cast<char>(k[i / 8] ^ (1 << (i % 8)));
      bits.push_back(k);
    }
    for (std::size_t i = 0; i < len; ++i)
      for (int v = 0; v < 256; ++v) {
        std::string k = base;
        k[i] = static_cast<char>(v);
        if (v != 'x' || i == 0) bytes.push_back(k);
      }
    check(bits, "one bit, len " + std::to_string(len));
    check(bytes, "one byte, len " + std::to_string(len));
  }
  // Keys of different lengths whose words differ by their lengths'
  // difference ("\0122\0" and "\01222\0", 5 and 6 bytes whose last 4-byte
  // words differ by 5 ^ 6), which a length XORed into a word could not
  // separate under any hash key; and runs of one byte, every length from 0
  // to 100, which differ in nothing but their length.
  std::vector<std::string> framed, runs;
  for (int i = 0; i < 2000; ++i) framed.push_back(std::string(1, '\0') + std::to_string(i) + std::string(1, '\0'));
  for (std::size_t len = 0; len <= 100; ++len) runs.push_back(std::string(len, 'A'));
  for (std::size_t len = 1; len <= 40; ++len) runs.push_back(std::string(len - 1, 'A') + "B");
  check(framed, "framed numbers");
  check(runs, "runs of one byte");
  std::mt19937_64 rng(26);
  check(random_keys(1000000, rng), "1000000 random keys");
}

TEST(GenerateHash, SmallTables) {
  const std::uint64_t first_key = KeySeedSequence().next_key();
  const std::vector<std::string> none;
  EXPECT_EQ(generate_hash(none), (State{first_key, {}, {}}));
  EXPECT_EQ(generate_hash(std::vector<std::string>{"only"}), (State{first_key, {{0, 0}}, {0}}));
  EXPECT_EQ(generate_hash(std::vector<int>{7}), (State{first_key, {{0, 0}}, {0}}));
  // Five entries are one bucket, six are two.
  std::mt19937_64 rng(1);
  for (std::size_t n : {5u, 6u, 10u, 11u}) {
    const auto keys = random_keys(n, rng);
    const State s = generate_hash(keys);
    EXPECT_EQ(s.disps.size(), (n + 4) / 5);
    EXPECT_EQ(invariant_violation(s, words_of(keys, s.key)), "") << "n=" << n;
  }
}

// Two entries share one bucket, and the pairs (0,0), (0,1), (1,0), (1,1) are
// the only ones: under first = 0 the keys separate exactly when their
// addends differ in parity, under first = 1 when factor + addend do.
TEST(GenerateHash, TwoEntriesFollowTheParityRule) {
  std::mt19937_64 rng(2);
  int retried = 0;
  for (int round = 0; round < 40; ++round) {
    const auto keys = random_keys(2, rng);
    const State s = generate_hash(keys);
    KeySeedSequence seq;
    for (std::uint64_t key = seq.next_key();; key = seq.next_key()) {
      const Hashes a = shared::hash(keys[0], key), b = shared::hash(keys[1], key);
      const bool zero = (a.addend ^ b.addend) & 1;
      const bool one = ((a.factor + a.addend) ^ (b.factor + b.addend)) & 1;
      if (!zero && !one) {
        ++retried;
        continue;
      }
      ASSERT_EQ(s.key, key);
      const std::pair<std::uint32_t, std::uint32_t> pair = zero ? std::pair{0u, 0u} : std::pair{1u, 0u};
      // (0,1) and (1,1) are never needed: the second only swaps the two slots.
      ASSERT_EQ(s.disps, (std::vector{pair}));
      ASSERT_EQ(invariant_violation(s, words_of(keys, s.key)), "");
      break;
    }
  }
  EXPECT_GT(retried, 0) << "no key pair needed a second candidate; the retry path went untested";
}

TEST(GenerateHash, SameKeysInAnotherOrderGiveTheSameTable) {
  std::mt19937_64 rng(3);
  for (std::size_t n : {7u, 50u, 333u, 2000u}) {
    const auto keys = random_keys(n, rng);
    auto shuffled = keys;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    const State a = generate_hash(keys), b = generate_hash(shuffled);
    EXPECT_EQ(generate_hash(keys), a);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.disps, b.disps);
    for (std::size_t s = 0; s < n; ++s) ASSERT_EQ(keys[a.map[s]], shuffled[b.map[s]]) << "slot " << s;
  }
}

// The fast search against the plain one on random string keys: identical
// states, and every state sound.
TEST(GenerateHash, FastSearchEqualsReferenceOnRandomKeys) {
  std::vector<std::size_t> sizes;
  for (std::size_t n = 0; n <= 64; ++n) sizes.push_back(n);
  for (std::size_t n :
       {95u, 100u, 101u, 128u, 255u, 499u, 500u, 777u, 1000u, 1001u, 1500u, 2047u, 2048u, 2500u, 3001u, 4000u})
    sizes.push_back(n);
  std::mt19937_64 rng(4);
  for (std::size_t n : sizes) {
    const auto keys = random_keys(n, rng);
    std::size_t attempts = 0;
    const State expected = reference::generate_hash(std::span<const std::string>(keys), &attempts);
    const State got = generate_hash(keys);
    ASSERT_EQ(got, expected) << "n=" << n << " attempts=" << attempts;
    ASSERT_EQ(invariant_violation(got, words_of(keys, got.key)), "") << "n=" << n;
  }
}

// Random words built to reach what SipHash words almost never do in small
// tables: factor * first + addend passing 2^32 within the range of seconds,
// keys with equal words, whole tables in one bucket, and a bucket too large
// for its table under the first key (as crafted keys make it), some of its
// keys near 2^32.
struct Crafted {
  enum Mode { NearWrap, SmallWords, OneBucket, EqualWordsAtFirst, CrowdedAtFirst } mode;
  std::size_t n;
  Hashes operator()(const std::size_t& entry, std::uint64_t key) const {
    std::mt19937_64 rng(key * 1000003 + entry);
    Hashes h{static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng())};
    const auto span = static_cast<std::uint32_t>(2 * n + 1);
    switch (mode) {
      case NearWrap:
        h.addend = UINT32_MAX - static_cast<std::uint32_t>(rng() % span);
        h.factor =
            rng() % 2 ? static_cast<std::uint32_t>(rng() % 4) : UINT32_MAX - static_cast<std::uint32_t>(rng() % 4);
        break;
      case SmallWords:
        h.factor %= 3;
        h.addend %= span;
        break;
      case OneBucket: h.selector = 0; break;
      case CrowdedAtFirst:
        if (key == KeySeedSequence().next_key() && entry < std::min<std::size_t>(n, 33 + n / 20)) {
          h.selector = 0;
          if (entry % 3 == 0) {  // near 2^32 for many firsts
            h.addend = UINT32_MAX - static_cast<std::uint32_t>(rng() % span);
            h.factor = static_cast<std::uint32_t>(rng() % 4);
          }
        }
        break;
      case EqualWordsAtFirst:
        // Entries 0 and 1 cannot be told apart under the first three keys.
        if (entry == 1) {
          KeySeedSequence seq;
          for (int i = 0; i < 3; ++i)
            if (seq.next_key() == key) return (*this)(0, key);
        }
        break;
    }
    return h;
  }
};

TEST(GenerateHash, FastSearchEqualsReferenceOnCraftedWords) {
  std::size_t checked = 0;
  for (auto mode : {Crafted::NearWrap, Crafted::SmallWords, Crafted::OneBucket, Crafted::EqualWordsAtFirst,
                    Crafted::CrowdedAtFirst}) {
    for (std::size_t n : {1u, 2u, 3u, 6u, 13u, 40u, 97u, 250u, 1024u, 1999u}) {
      // One huge bucket rarely fits, and words this small make most tables
      // unsolvable; both end in long hopeless searches beyond these sizes.
      if (mode == Crafted::OneBucket && n > 13) continue;
      if (mode == Crafted::SmallWords && n > 250) continue;
      if (mode == Crafted::CrowdedAtFirst && (n < 40 || n > 1024)) continue;  // the reference is slow beyond
      std::vector<std::size_t> entries(n);
      for (std::size_t i = 0; i < n; ++i) entries[i] = i;
      const Crafted fn{mode, n};
      std::optional<State> expected, got;
      std::string expected_panic, got_panic;
      try {
        expected = reference::generate_hash_with_hash_fn(std::span<const std::size_t>(entries), fn);
      } catch (const shared::Panic& p) { expected_panic = p.what(); }
      try {
        got = generate_hash_with_hash_fn(std::span<const std::size_t>(entries), fn);
      } catch (const shared::Panic& p) { got_panic = p.what(); }
      ASSERT_EQ(got, expected) << "mode=" << mode << " n=" << n;
      ASSERT_EQ(got_panic, expected_panic) << "mode=" << mode << " n=" << n;
      if (got) {
        std::vector<Hashes> words;
        for (std::size_t i = 0; i < n; ++i) words.push_back(fn(i, got->key));
        ASSERT_EQ(invariant_violation(*got, words), "") << "mode=" << mode << " n=" << n;
        if (mode == Crafted::EqualWordsAtFirst && n >= 2) {
          KeySeedSequence seq;
          for (int i = 0; i < 3; ++i) EXPECT_NE(got->key, seq.next_key());
        }
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 30u);
}

// The Generator reused across attempts gives what a fresh one gives.
TEST(Generator, ResetLeavesNothingOfTheLastAttempt) {
  std::mt19937_64 rng(6);
  const auto keys = random_keys(600, rng);
  Generator reused(keys.size());
  KeySeedSequence seq;
  for (int attempt = 0; attempt < 6; ++attempt) {
    const std::uint64_t key = seq.next_key();
    const auto words = words_of(keys, key);
    Generator fresh(keys.size());
    fresh.reset(words);
    reused.reset(words);
    reference::ReferenceGenerator plain(keys.size());
    plain.reset(words);
    const bool ok = plain.try_generate_hash();
    ASSERT_EQ(reused.try_generate_hash(), ok);
    ASSERT_EQ(fresh.try_generate_hash(), ok);
    if (ok) {
      ASSERT_EQ(reused.state(key), plain.state(key));
      ASSERT_EQ(fresh.state(key), plain.state(key));
    }
  }
}

// --- panics

// A key of several kinds, hashed as its value's encoding (the kind is not);
// counts how often it is hashed or its bytes are collected.
struct MixedKey {
  std::variant<std::string, std::vector<std::uint8_t>, char32_t, std::int8_t, std::int16_t, std::int32_t, std::uint8_t,
               std::uint32_t, std::int64_t, std::uint64_t, bool>
      value;
  std::size_t* fed = nullptr;
};
template <shared::ByteSink Sink>
void zelk_hash(const MixedKey& key, Sink& sink) {
  if constexpr (std::is_same_v<Sink, shared::SipHasher13> || std::is_same_v<Sink, shared::ByteCollector>)
    if (key.fed) ++*key.fed;
  std::visit([&](const auto& v) { shared::zelk_hash(v, sink); }, key.value);
}

TEST(GenerateHash, EqualEncodingsPanicBeforeTheSearch) {
  using Bytes = std::vector<std::uint8_t>;
  struct Row {
    MixedKey a, b;
    bool collide;
  };
  const Row rows[] = {
      {{std::string("abc")}, {Bytes{'a', 'b', 'c'}}, true},
      {{std::int8_t{1}}, {std::uint8_t{1}}, true},
      {{true}, {std::uint8_t{1}}, true},
      {{false}, {std::int8_t{0}}, true},
      {{U'A'}, {std::uint32_t{65}}, true},
      {{std::int32_t{65}}, {std::string("A\0\0\0", 4)}, true},
      {{std::int64_t{-1}}, {~std::uint64_t{0}}, true},
      {{std::string()}, {Bytes{}}, true},
      {{std::int8_t{1}}, {std::int16_t{1}}, false},  // 01 against 01 00
      {{std::string("ab")}, {std::string("abc")}, false},
      {{U'A'}, {std::string("A")}, false},
  };
  for (const Row& row : rows) {
    for (std::size_t padding : {0u, 20u, 3000u}) {
      // Padding around the pair, so that the two are not neighbours.
      std::size_t fed = 0;
      std::vector<MixedKey> keys;
      for (std::size_t i = 0; i < padding; ++i) keys.push_back({std::string("pad") + std::to_string(i), &fed});
      keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(padding / 3), MixedKey{row.a.value, &fed});
      keys.push_back(MixedKey{row.b.value, &fed});
      const std::span<const MixedKey> entries(keys);
      const std::string where = "row " + std::to_string(&row - rows) + " padding " + std::to_string(padding);
      if (row.collide) {
        try {
          generate_hash(entries);
          ADD_FAILURE() << "no panic for " << where;
        } catch (const shared::Panic& p) { EXPECT_STREQ(p.what(), "failed to solve ZELK") << where; }
        // One hashing pass for the first candidate, then the two encodings
        // compared: no placement attempt, no second candidate.
        EXPECT_EQ(fed, keys.size() + 2) << where;
      } else {
        const State s = generate_hash(entries);
        std::vector<Hashes> words;
        for (const MixedKey& k : keys) words.push_back(shared::hash(k, s.key));
        EXPECT_EQ(invariant_violation(s, words), "") << where;
      }
    }
  }
}

// Groups of equal words found bucket by bucket, against a plain map: equal
// triples, pairs that share factor and addend but not the selector, and
// buckets large enough for the sorting path.
// Orders index lists element by element. The standard order of vectors of
// size_t goes through memcmp on big-endian hosts, which libstdc++ 12 gets
// wrong there (its bound overflows); a comparator of our own avoids that path.
struct ByElements {
  bool operator()(const std::vector<std::size_t>& a, const std::vector<std::size_t>& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](std::size_t x, std::size_t y) { return x < y; });
  }
};

TEST(Generator, EqualWordGroupsAreExactlyTheEqualWords) {
  std::mt19937_64 rng(12);
  for (std::size_t n : {1u, 2u, 9u, 100u, 5000u}) {
    for (int variant = 0; variant < 3; ++variant) {
      std::vector<Hashes> words(n);
      for (auto& w : words)
        w = {static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng() % 4),
             static_cast<std::uint32_t>(rng() % 4)};
      if (variant == 1)  // few selectors: buckets of dozens of keys
        for (auto& w : words) w.selector %= 3;
      if (variant == 2)  // copies, some threefold
        for (std::size_t r = 0; r < n / 4; ++r)
          words[static_cast<std::size_t>(rng() % n)] = words[static_cast<std::size_t>(rng() % n)];
      std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::vector<std::size_t>> model;
      for (std::size_t i = 0; i < n; ++i) model[{words[i].selector, words[i].factor, words[i].addend}].push_back(i);
      std::set<std::vector<std::size_t>, ByElements> expected;
      for (const auto& [w, idx] : model)
        if (idx.size() > 1) expected.insert(idx);
      Generator g(n);
      g.reset(words);
      const auto groups = g.equal_word_groups();
      const std::set<std::vector<std::size_t>, ByElements> got(groups.begin(), groups.end());
      ASSERT_EQ(got.size(), groups.size()) << "a group reported twice";
      ASSERT_EQ(got, expected) << "n=" << n << " variant=" << variant;
      // The attempt then runs as if nothing had been asked (the plain search
      // is too slow on larger tables of words this poor).
      if (n > 100) continue;
      reference::ReferenceGenerator plain(n);
      plain.reset(words);
      const bool ok = plain.try_generate_hash();
      ASSERT_EQ(g.try_generate_hash(), ok);
      if (ok) { ASSERT_EQ(g.state(1), plain.state(1)); }
    }
  }
}

// A hash function under which two entries never separate: the search gives
// up after the bound, having tried exactly that many candidates.
TEST(GenerateHash, AttemptBoundEndsAHopelessSearch) {
  std::size_t calls = 0;
  const std::vector<int> entries{1, 2, 3};
  auto hopeless = [&](const int& e, std::uint64_t key) {
    ++calls;
    return shared::hash(e == 3 ? 2 : e, key);
  };
  try {
    generate_hash_with_hash_fn(std::span<const int>(entries), hopeless);
    FAIL() << "no panic";
  } catch (const shared::Panic& p) { EXPECT_STREQ(p.what(), "failed to solve ZELK"); }
  EXPECT_EQ(calls, kMaxAttempts * entries.size());
}

TEST(GenerateHash, TooManyEntriesPanicBeforeAnyWork) {
  EXPECT_NO_THROW(check_entry_count(0xFFFFFFFFull));
  if (SIZE_MAX <= 0xFFFFFFFFu) GTEST_SKIP() << "a 32-bit size_t holds no count above 2^32 - 1";
  for (std::uint64_t wide : {std::uint64_t{1} << 32, (std::uint64_t{1} << 32) + 5, std::uint64_t{SIZE_MAX}}) {
    const auto n = static_cast<std::size_t>(wide);
    try {
      check_entry_count(n);
      ADD_FAILURE() << "no panic for " << n;
    } catch (const shared::Panic& p) {
      EXPECT_NE(std::string(p.what()).find(std::to_string(n)), std::string::npos) << p.what();
    }
    // Throws before allocating anything for n entries.
    EXPECT_THROW(Generator{n}, shared::Panic);
  }
}

// Misuse of a Generator is a panic, never a wrong table.
TEST(Generator, RefusesWordsOfAnotherCountAndUnfinishedStates) {
  Generator g(3);
  const std::vector<Hashes> two{{1, 2, 3}, {4, 5, 6}};
  EXPECT_THROW(g.reset(two), shared::Panic);
  // Three keys with equal words can never be placed; the partial state is
  // not a result.
  const std::vector<Hashes> same(3, Hashes{7, 8, 9});
  g.reset(same);
  EXPECT_FALSE(g.try_generate_hash());
  EXPECT_THROW(g.state(1), shared::Panic);
}

}  // namespace
}  // namespace zelk::generator
