/*
 * Turns an expression tree into one line of text that tests can compare. One string is passed down
 * a recursive walk: each node appends its kind's name, then its details and children in
 * parentheses. Names and operators come from the node's fields; literals, paths and cast types are
 * read back from the token stream the node points into.
 */
#include "expr_dump.h"

#include <array>
#include <string_view>

namespace zelk::macros {

namespace {

constexpr std::uint32_t kMaxDumpDepth = 300;

std::string_view kind_name(ExprKind kind) {
  // Indexed by the enum's value with no check, so the order must follow ExprKind. An entry left
  // out would still compile and give an empty name.
  static constexpr std::array<std::string_view, 40> kNames = {
      "Array",   "Repeat", "Assign",   "Async",    "Await",      "Binary", "Block",  "Break", "Call",    "Cast",
      "Closure", "Const",  "Continue", "Field",    "ForLoop",    "Group",  "If",     "Index", "Infer",   "Let",
      "Lit",     "Loop",   "Macro",    "Match",    "MethodCall", "Paren",  "Path",   "Range", "RawAddr", "Reference",
      "Return",  "Struct", "Try",      "TryBlock", "Tuple",      "Unary",  "Unsafe", "While", "Yield",   "Verbatim"};
  return kNames[static_cast<std::size_t>(kind)];
}

std::string_view binary_text(BinaryOp op) {
  static constexpr std::array<std::string_view, 28> kText = {
      "+",  "-",  "*",  "/", "%",  "&&", "||", "^",  "&",  "|",  "<<", ">>", "==",  "<",
      "<=", "!=", ">=", ">", "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|=", "<<=", ">>="};
  return kText[static_cast<std::size_t>(op)];
}

std::string_view unary_text(UnaryOp op) {
  switch (op) {
    case UnaryOp::Deref: return "*";
    case UnaryOp::Not: return "!";
    case UnaryOp::Neg: return "-";
  }
  return "?";
}

void dump_into(std::string& out, const Expr& e, std::uint32_t depth) {
  // The root has depth 0, so levels 0 to 300 print in full and a node at 301 becomes a bare "...",
  // which bounds the recursion.
  if (depth > kMaxDumpDepth) {
    out += "...";
    return;
  }
  if (e.attributed) out += '#';
  out += kind_name(e.kind);
  out += '(';
  bool first = true;
  auto sep = [&] {
    if (!first) out += ", ";
    first = false;
  };
  auto text = [&](std::uint32_t b, std::uint32_t en) {
    sep();
    out += tokens_text(*e.stream, b, en);
  };
  auto child = [&](const Expr& c) {
    sep();
    dump_into(out, c, depth + 1);
  };
  if (!e.label.empty()) {
    sep();
    out += '\'';
    out += e.label;
  }
  // Outer attributes are not part of what the details print.
  std::uint32_t own_begin = e.begin;
  // An attribute is two trees, `#` and its bracket group: for `#[attr] 5u8` own_begin moves from 0
  // to 2.
  if (e.attributed) {
    while (own_begin + 1 < e.end && (*e.stream)[own_begin].is_punct('#')) own_begin += 2;
  }
  switch (e.kind) {
    case ExprKind::Lit:
    case ExprKind::Path:
    case ExprKind::Macro:
    case ExprKind::Verbatim: text(own_begin, e.end); break;
    case ExprKind::Unary:
      sep();
      out += unary_text(e.unary_op);
      child(e.children[0]);
      break;
    case ExprKind::Binary:
      sep();
      out += binary_text(e.binary_op);
      for (const Expr& c : e.children) child(c);
      break;
    case ExprKind::Cast:
      child(e.children[0]);
      // The + 1 steps over `as`: in `5u8 as u16` the operand ends at 1 and the type starts at 2.
      text(e.children[0].end + 1, e.end);
      break;
    case ExprKind::Field:
      child(e.children[0]);
      sep();
      out += e.name;
      break;
    case ExprKind::MethodCall:
      child(e.children[0]);
      sep();
      out += e.name;
      for (std::size_t i = 1; i < e.children.size(); ++i) child(e.children[i]);
      break;
    case ExprKind::Range: {
      std::size_t i = 0;
      // A lone child may be either end; has_start decides whether it prints before or after the
      // operator.
      if (e.has_start) child(e.children[i++]);
      sep();
      out += e.name;
      if (i < e.children.size()) child(e.children[i]);
      break;
    }
    case ExprKind::Struct: {
      // The path: everything before the brace group.
      text(own_begin, e.end - 1);
      for (std::size_t i = 0; i < e.children.size(); ++i) {
        if (e.has_base && i + 1 == e.children.size()) {
          // Calling child() here would put a comma between ".." and the base.
          sep();
          out += "..";
          dump_into(out, e.children[i], depth + 1);
        } else {
          child(e.children[i]);
        }
      }
      break;
    }
    // These kinds show only label and children, so trees differing in other details dump alike.
    default:
      for (const Expr& c : e.children) child(c);
      break;
  }
  out += ')';
}

}  // namespace

std::string dump(const Expr& expr) {
  std::string out;
  dump_into(out, expr, 0);
  return out;
}

}  // namespace zelk::macros
