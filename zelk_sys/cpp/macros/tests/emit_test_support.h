#pragma once

// Helpers for the emitter and entry-point tests: entries made by hand over
// small token streams, and a one-line dump of emitted tokens.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zelk/macros/input.h"
#include "zelk/macros/token.h"

namespace zelk::macros::testing {

// Tokens separated by one space, except that nothing follows a joint
// punctuation (so "::" is a joint ":" then an alone one, and ": :" two alone
// ones); groups as "( a b )", "()" when empty, invisible ones as ⟦ ⟧.
inline std::string dump(const TokenStream& stream) {
  static constexpr const char* kOpen[] = {"(", "{", "[", "\u27e6"};
  static constexpr const char* kClose[] = {")", "}", "]", "\u27e7"};
  std::string out;
  bool glued = true;  // nothing before the first token
  for (const TokenTree& tree : stream) {
    if (!glued) out += ' ';
    glued = false;
    if (tree.is_group()) {
      auto d = static_cast<int>(tree.delimiter);
      std::string inner = dump(tree.stream);
      out += kOpen[d];
      if (!inner.empty()) out += ' ' + inner + ' ';
      out += kClose[d];
    } else {
      if (tree.raw) out += "r#";
      out += tree.text;
      glued = tree.is_punct() && tree.spacing == Spacing::Joint;
    }
  }
  return out;
}

// An expression over tokens of its own, as the parser would give one; every
// tree gets the origin and span ids it is given, so a test can tell the
// user's trees from created ones.
inline Expr hand_expr(TokenStream tokens) {
  Expr e;
  e.kind = ExprKind::Lit;
  auto owned = std::make_shared<TokenStream>(std::move(tokens));
  e.stream = owned.get();
  e.begin = 0;
  e.end = static_cast<std::uint32_t>(owned->size());
  if (!owned->empty() && owned->front().is_literal()) e.literal = &owned->front();
  e.owned = std::move(owned);
  return e;
}

inline TokenTree user_literal(std::string text, std::uint32_t id) {
  TokenTree t = TokenTree::literal(std::move(text), Span{id});
  t.origin = id;
  return t;
}

// An entry whose key and value are each one literal of the user's, with
// span and origin ids `id` and `id + 1`. The key's constant is irrelevant to
// emission, which never reads it.
inline Entry hand_entry(std::string key, std::string value, std::uint32_t id) {
  return Entry{Key{ParsedKey(ParsedKey::Value(std::in_place_index<15>, false)), hand_expr({user_literal(key, id)})},
               hand_expr({user_literal(value, id + 1)})};
}

}  // namespace zelk::macros::testing
