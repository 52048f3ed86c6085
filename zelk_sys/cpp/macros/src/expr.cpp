// Copying and destruction of expression trees without recursion: a chain of
// a thousand `+` or method calls is a tree a thousand levels deep.

#include "zelk/macros/expr.h"

#include <utility>
#include <vector>

namespace zelk::macros {

namespace {

// Every field but the children and the owned tokens.
void copy_fields(Expr& to, const Expr& from) {
  to.kind = from.kind;
  to.unary_op = from.unary_op;
  to.binary_op = from.binary_op;
  to.attributed = from.attributed;
  to.has_start = from.has_start;
  to.has_base = from.has_base;
  to.literal = from.literal;
  to.name = from.name;
  to.label = from.label;
  to.stream = from.stream;
  to.begin = from.begin;
  to.end = from.end;
}

bool has_grandchildren(const std::vector<Expr>& children) {
  for (const Expr& child : children) {
    if (!child.children.empty()) return true;
  }
  return false;
}

}  // namespace

Expr::Expr(const Expr& other) : owned(other.owned) {
  copy_fields(*this, other);
  std::vector<std::pair<Expr*, const Expr*>> pending{{this, &other}};
  while (!pending.empty()) {
    auto [to, from] = pending.back();
    pending.pop_back();
    to->children.resize(from->children.size());
    for (std::size_t i = 0; i < from->children.size(); ++i) {
      Expr& dst = to->children[i];
      const Expr& src = from->children[i];
      copy_fields(dst, src);
      dst.owned = src.owned;
      if (!src.children.empty()) pending.emplace_back(&dst, &src);
    }
  }
}

Expr& Expr::operator=(const Expr& other) {
  if (this != &other) *this = Expr(other);
  return *this;
}

Expr& Expr::operator=(Expr&& other) noexcept {
  if (this == &other) return *this;
  Expr discarded(std::move(*this));
  copy_fields(*this, other);
  children = std::move(other.children);
  owned = std::move(other.owned);
  return *this;
}

void Expr::release_children() noexcept {
  // A node whose children are leaves is the common case and needs no walk.
  if (!has_grandchildren(children)) return;
  // A depth-first walk that allocates nothing, since it runs in destructors
  // and may run while memory is short: the stack of partly released levels
  // is threaded through the trees themselves. `level` holds the siblings
  // being released; `above` the level it came from, whose last node, already
  // emptied of those siblings, keeps the level above that in its children.
  std::vector<Expr> level = std::move(children);
  std::vector<Expr> above;
  for (;;) {
    while (!level.empty() && level.back().children.empty()) level.pop_back();
    if (!level.empty()) {
      Expr& node = level.back();
      std::vector<Expr> below = std::move(node.children);
      node.children = std::move(above);
      above = std::move(level);
      level = std::move(below);
      continue;
    }
    if (above.empty()) return;
    level = std::move(above);
    above = std::move(level.back().children);
    level.pop_back();
  }
}

}  // namespace zelk::macros
