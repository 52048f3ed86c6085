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
  static Result<Entry> parse(Parser& parser);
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

}  // namespace zelk::macros
