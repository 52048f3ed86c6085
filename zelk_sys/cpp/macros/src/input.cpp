#include "zelk/macros/input.h"

#include <algorithm>

#include "zelk/macros/duplicates.h"

namespace zelk::macros {
namespace {

// Where an "expected `..`" error points: the token found (a group at its
// opening delimiter), or the call site when the input has ended.
Span found_span(const Parser& parser) {
  const TokenTree* next = parser.peek();
  return next != nullptr ? next->error_span() : parser.call_site();
}

// The value of a set entry: `()` of the library's own, at the call site.
Expr unit_value(Span call_site) {
  TokenStream tokens;
  tokens.push_back(TokenTree::group(Delimiter::Parenthesis, {}, call_site));
  Expr unit;
  unit.kind = ExprKind::Tuple;
  unit.owned = SharedTokens(std::move(tokens));
  unit.stream = unit.owned.get();
  unit.begin = 0;
  unit.end = 1;
  return unit;
}

// Items separated by ",", with an optional trailing ","; `read` reads one
// item and appends it.
template <class Read>
Status read_list(Parser& parser, Read read) {
  while (!parser.at_end()) {
    if (Status item = read(); !item) return std::move(item).error();
    if (parser.at_end()) break;
    if (!parser.eat_op(",")) return MacroError::at(found_span(parser), "expected `,`");
  }
  return success();
}

// A key's expression, with its constant left in `constant`. Evaluated at
// once, before anything after the key is read, so that a key that cannot be
// evaluated is what gets reported. The lists below place the parts straight
// into their entries: a large table would otherwise spend much of its
// reading moving each entry from one intermediate result to the next.
Result<Expr> read_key(Parser& parser, std::optional<ParsedKey>& constant) {
  Result<Expr> expression = parser.parse_expr();
  if (!expression) return expression;
  constant = ParsedKey::from_expr(*expression);
  if (!constant) return MacroError::spanning(*expression, "unsupported key expression");
  return expression;
}

// `=> value` after a map's key.
Result<Expr> read_value(Parser& parser) {
  if (!parser.eat_op("=>")) return MacroError::at(found_span(parser), "expected `=>`");
  return parser.parse_expr();
}

}  // namespace

Result<Key> Key::parse(Parser& parser) {
  std::optional<ParsedKey> constant;
  Result<Expr> expression = read_key(parser, constant);
  if (!expression) return std::move(expression).error();
  return Key{std::move(*constant), std::move(expression).value()};
}

Result<Map> Map::parse(Parser& parser) {
  Map map;
  // An entry takes at least four trees (key, `=`, `>`, value) and a `,`
  // stands between two: room for the most entries there can be, so the list
  // never moves while it grows.
  map.entries.reserve((parser.remaining() + 1) / 5);
  Status read = read_list(parser, [&]() -> Status {
    std::optional<ParsedKey> constant;
    Result<Expr> key = read_key(parser, constant);
    if (!key) return std::move(key).error();
    Result<Expr> value = read_value(parser);
    if (!value) return std::move(value).error();
    // Braces, not emplace_back(args): clang 14 lacks parenthesised aggregate init.
    map.entries.push_back(Entry{Key{std::move(*constant), std::move(key).value()}, std::move(value).value()});
    return success();
  });
  if (!read) return std::move(read).error();
  if (Status distinct = check_duplicates(map.entries); !distinct) return std::move(distinct).error();
  return map;
}

Result<Set> Set::parse(Parser& parser) {
  Set set;
  set.entries.reserve((parser.remaining() + 1) / 2);  // a key and a `,` each
  Status read = read_list(parser, [&]() -> Status {
    std::optional<ParsedKey> constant;
    Result<Expr> key = read_key(parser, constant);
    if (!key) return std::move(key).error();
    set.entries.push_back(Entry{Key{std::move(*constant), std::move(key).value()}, unit_value(parser.call_site())});
    return success();
  });
  if (!read) return std::move(read).error();
  if (Status distinct = check_duplicates(set.entries); !distinct) return std::move(distinct).error();
  return set;
}

Status check_duplicates(const std::vector<Entry>& entries) {
  std::optional<DuplicatePair> duplicate =
      find_duplicate(entries.size(), [&](std::size_t i) -> const ParsedKey& { return entries[i].key.constant; });
  if (duplicate) return MacroError::spanning(entries[duplicate->second].key.expression, "duplicate key");
  return success();
}

}  // namespace zelk::macros
