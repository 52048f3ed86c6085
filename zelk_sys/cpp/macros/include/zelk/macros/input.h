#pragma once

// The records of one macro call's input, and their reading.

#include <vector>

#include "zelk/macros/error.h"
#include "zelk/macros/expr.h"
#include "zelk/macros/key.h"
#include "zelk/macros/parser.h"

namespace zelk::macros {

struct Key {
  ParsedKey constant;
  Expr expression;
  static Result<Key> parse(Parser& parser);
};

struct Entry {
  Key key;
  Expr value;
};

struct Map {
  std::vector<Entry> entries;
  static Result<Map> parse(Parser& parser);
};

struct Set {
  std::vector<Entry> entries;
  static Result<Set> parse(Parser& parser);
};

// "duplicate key" at the first key equal to an earlier one.
Status check_duplicates(const std::vector<Entry>& entries);

// A key hashes as its constant, an entry as its key: values never take part.
template <class Sink>
void zelk_hash(const Key& key, Sink& sink) {
  zelk_hash(key.constant, sink);
}
template <class Sink>
void zelk_hash(const Entry& entry, Sink& sink) {
  zelk_hash(entry.key, sink);
}

}  // namespace zelk::macros
