#pragma once

// The integer kinds of ZELK_KEY_KINDS (the rows with a suffix) and the
// values at the edges of each, for the tests that check every integer kind
// from its row: a new integer row is then checked with no edit of them.

#include <string>
#include <vector>

#include "zelk/macros/key.h"
#include "zelk/shared/portable.h"

namespace zelk::macros::testing {

// Decimal digits of an unsigned value.
inline std::string decimal(shared::u128 v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return s;
}

// The digits with a minus sign in front. (Built by appending: GCC 12 warns
// falsely of overlapping copies in `"-" + digits` once it is inlined.)
inline std::string negative(const std::string& digits) {
  std::string out = "-";
  out += digits;
  return out;
}

// Decimal digits of a signed value, with its minus sign.
inline std::string decimal(shared::i128 v) {
  if (v >= 0) return decimal(static_cast<shared::u128>(v));
  return negative(decimal(static_cast<shared::u128>(0) - static_cast<shared::u128>(v)));
}

// The decimal digits of one more than `digits`, which may pass 2^128.
inline std::string plus_one(std::string digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

inline std::vector<KeyKindInfo> integer_kinds() {
  std::vector<KeyKindInfo> kinds;
  for (const KeyKindInfo& k : kKeyKinds) {
    if (!k.suffix.empty()) kinds.push_back(k);
  }
  return kinds;
}

// A value of an integer kind: its bits at the kind's width and its decimal
// digits, with a minus sign where it is negative.
struct IntegerValue {
  shared::u128 bits;
  std::string text;
};

struct IntegerEdges {
  IntegerValue min;
  IntegerValue max;
  // 2^width - 1 and 2^width: the largest digits that the unsigned parse of
  // the kind's width takes (a signed kind's -1), and the first it refuses.
  std::string all_ones;
  std::string past_all_ones;
};

inline IntegerEdges integer_edges(const KeyKindInfo& k) {
  const shared::u128 ones = ~shared::u128{} >> (128u - k.bits);
  IntegerEdges edges;
  if (k.is_signed) {
    const shared::u128 min = static_cast<shared::u128>(1) << (k.bits - 1);
    edges.min = {min, negative(decimal(min))};
    edges.max = {min - 1, decimal(min - 1)};
  } else {
    edges.min = {0, "0"};
    edges.max = {ones, decimal(ones)};
  }
  edges.all_ones = decimal(ones);
  edges.past_all_ones = plus_one(edges.all_ones);
  return edges;
}

}  // namespace zelk::macros::testing
