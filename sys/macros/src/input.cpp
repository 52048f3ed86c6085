#include "zelk/macros/input.h"

#include <algorithm>
#include <functional>
#include <memory>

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
  auto stream = std::make_shared<TokenStream>();
  stream->push_back(TokenTree::group(Delimiter::Parenthesis, {}, call_site));
  Expr unit;
  unit.kind = ExprKind::Tuple;
  unit.stream = stream.get();
  unit.begin = 0;
  unit.end = 1;
  unit.owned = std::move(stream);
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

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Hash of kind and value together, agreeing with ParsedKey's equality. It
// lives only inside the duplicate check.
std::uint64_t identity_hash(const ParsedKey& key) {
  const std::uint64_t kind = static_cast<std::uint64_t>(key.kind()) * 0x9e3779b97f4a7c15ULL;
  return std::visit(
      [&](const auto& v) -> std::uint64_t {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string>) {
          return mix(kind ^ std::hash<std::string_view>{}(v));
        } else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) {
          std::string_view bytes(reinterpret_cast<const char*>(v.data()), v.size());
          return mix(kind ^ std::hash<std::string_view>{}(bytes));
        } else {
          const auto bits = static_cast<unsigned __int128>(v);
          return mix(kind ^ static_cast<std::uint64_t>(bits) ^ mix(static_cast<std::uint64_t>(bits >> 64)));
        }
      },
      key.value());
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

Result<Entry> Entry::parse(Parser& parser) {
  std::optional<ParsedKey> constant;
  Result<Expr> key = read_key(parser, constant);
  if (!key) return std::move(key).error();
  Result<Expr> value = read_value(parser);
  if (!value) return std::move(value).error();
  return Entry{Key{std::move(*constant), std::move(key).value()}, std::move(value).value()};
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
  // An open-addressing set of the entries' keys, at most half full: one
  // insertion per entry, no key copied. A slot holds the entry's index and
  // a part of its hash, which spares most comparisons of the keys.
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t index = 0;  // entry index + 1; 0 when empty
  };
  std::size_t capacity = 8;
  while (capacity < 2 * entries.size()) capacity *= 2;
  const std::size_t mask = capacity - 1;
  std::vector<Slot> seen(capacity);
  // A large table is visited at random: each key is hashed a few entries
  // ahead of its insertion and its slot fetched meanwhile.
  constexpr std::size_t kAhead = 16;
  std::uint64_t ahead[kAhead];
  auto hash_ahead = [&](std::size_t n) {
    const std::uint64_t hash = identity_hash(entries[n].key.constant);
    __builtin_prefetch(&seen[static_cast<std::size_t>(hash) & mask]);
    ahead[n % kAhead] = hash;
  };
  for (std::size_t n = 0; n < std::min(kAhead, entries.size()); ++n) hash_ahead(n);
  for (std::size_t n = 0; n < entries.size(); ++n) {
    const ParsedKey& key = entries[n].key.constant;
    const std::uint64_t hash = ahead[n % kAhead];
    if (n + kAhead < entries.size()) hash_ahead(n + kAhead);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    for (; seen[i].index != 0; i = (i + 1) & mask) {
      if (seen[i].tag == tag && entries[seen[i].index - 1].key.constant == key) {
        return MacroError::spanning(entries[n].key.expression, "duplicate key");
      }
    }
    seen[i] = Slot{tag, static_cast<std::uint32_t>(n + 1)};
  }
  return success();
}

}  // namespace zelk::macros
