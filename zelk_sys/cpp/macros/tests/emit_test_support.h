#pragma once

// Helpers for the emitter and entry-point tests: entries made by hand over
// small token streams (their output reads through test_support::token_text).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zelk/macros/input.h"
#include "zelk/macros/token.h"

namespace zelk::macros::testing {

// An expression over tokens of its own, as the parser would give one; every
// tree gets the origin and span ids it is given, so a test can tell the
// user's trees from created ones.
inline Expr hand_expr(TokenStream tokens) {
  Expr e;
  e.kind = ExprKind::Lit;
  e.owned = SharedTokens(std::move(tokens));
  const TokenStream& owned = *e.owned.get();
  e.stream = &owned;
  e.begin = 0;
  e.end = static_cast<std::uint32_t>(owned.size());
  if (!owned.empty() && owned.front().is_literal()) e.literal = &owned.front();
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
  return Entry{Key{ParsedKey::scalar(KeyKind::Bool, 0), hand_expr({user_literal(key, id)})},
               hand_expr({user_literal(value, id + 1)})};
}

}  // namespace zelk::macros::testing
