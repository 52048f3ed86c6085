#pragma once

// The keys of every kind in tests/data/key_samples.rs, as the C++ tests
// take them: the file lexed by the stand-in host's lexer, the rows found
// inside `with_key_samples!` and each key read and evaluated as a macro
// reads and evaluates it. The Rust suites read the same rows through the
// macro itself, so that a kind is one row for every layer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelk/macros/key.h"

namespace zelk::macros::testing {

// One key of a row.
struct KeySample {
  // The key's tokens as the row writes them.
  std::string source;
  std::uint32_t line = 0;
  // Its value, or nothing and `failure` says why: the macros' "unsupported
  // key expression", or the panic that stopped the evaluation.
  std::optional<ParsedKey> key;
  std::string failure;
};

// A row, `NAME: type = [keys], absent [keys];`.
struct KeySampleRow {
  std::string name;
  // The key type without its lifetimes, spaced as a word list: `&str`,
  // `&[u8]`, `u8`.
  std::string type;
  std::uint32_t line = 0;
  // The keys of a table, and keys of the same type that none of them is.
  std::vector<KeySample> keys;
  std::vector<KeySample> absent;
  // The tokens between the brackets of the keys, as a set macro's body.
  std::string keys_source;
};

// "tests/data/key_samples.rs:LINE", for messages that point at a row.
std::string key_samples_at(std::uint32_t line);

// The rows in the order written. Throws std::runtime_error, naming the
// line, where the file is missing or its text is not rows of that form;
// keys that do not evaluate are kept with their failure, for the tests to
// report.
std::vector<KeySampleRow> read_key_samples();

// A kind's NAME in ZELK_KEY_KINDS, the name its row carries.
std::string_view key_kind_name(KeyKind kind);

}  // namespace zelk::macros::testing
