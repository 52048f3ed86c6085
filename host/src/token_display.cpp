#include "zelk/host/token_display.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "zelk/macros/keywords.h"

namespace zelk::host {
namespace {

using macros::is_reserved;

using macros::Delimiter;
using macros::Spacing;
using macros::TokenStream;
using macros::TokenTree;

// A token as the compiler holds it after gluing joint punctuation. Its text
// is `prefix` then `text`, both viewing the trees' own text or constants, so
// that printing a large expansion copies no token text but into the output.
struct Item {
  enum class Class { Punct, Ident, Lifetime, Literal, Group };
  Class cls;
  std::string_view text;    // operator, identifier or lifetime name, literal
  std::string_view prefix;  // "r#" of a raw identifier, "'" (or "'r#") of a lifetime
  bool joint = false;
  bool raw = false;
  const TokenTree* group = nullptr;
};

// The operator that `op` followed by a joint-adjacent `c` becomes, as the
// compiler's token gluing makes it; nothing when the two stay apart.
std::optional<std::string_view> glue(std::string_view op, char c) {
  auto with = [&](char expect, std::string_view result) -> std::optional<std::string_view> {
    if (c == expect) return result;
    return std::nullopt;
  };
  if (op == "=") return c == '=' ? std::optional<std::string_view>("==") : with('>', "=>");
  if (op == "<") {
    if (c == '=') return "<=";
    if (c == '<') return "<<";
    return with('-', "<-");
  }
  if (op == ">") return c == '=' ? std::optional<std::string_view>(">=") : with('>', ">>");
  if (op == "!") return with('=', "!=");
  if (op == ".") return with('.', "..");
  if (op == "..") return c == '.' ? std::optional<std::string_view>("...") : with('=', "..=");
  if (op == ":") return with(':', "::");
  // The binary operators: "op=" for each, and "&&", "||", "->".
  struct Binary {
    std::string_view op, assign;
  };
  static constexpr Binary kBinary[] = {{"+", "+="}, {"-", "-="}, {"*", "*="}, {"/", "/="},   {"%", "%="},
                                       {"^", "^="}, {"&", "&="}, {"|", "|="}, {"<<", "<<="}, {">>", ">>="}};
  for (const Binary& bin : kBinary) {
    if (op != bin.op) continue;
    if (c == '=') return bin.assign;
    if (op == "&" && c == '&') return "&&";
    if (op == "|" && c == '|') return "||";
    if (op == "-" && c == '>') return "->";
    return std::nullopt;
  }
  return std::nullopt;
}

// Appends the items of `stream` to `items`, whose first `base` belong to
// enclosing streams.
void glue_into(const TokenStream& stream, std::vector<Item>& items) {
  const std::size_t base = items.size();
  for (const TokenTree& tree : stream) {
    Item* last = items.size() == base ? nullptr : &items.back();
    bool after_joint = last != nullptr && last->cls == Item::Class::Punct && last->joint;
    switch (tree.kind) {
      case TokenTree::Kind::Punct: {
        bool joint = tree.spacing == Spacing::Joint;
        if (after_joint) {
          if (auto op = glue(last->text, tree.text[0])) {
            last->text = *op;
            last->joint = joint;
            break;
          }
        }
        items.push_back(Item{Item::Class::Punct, tree.text, {}, joint});
        break;
      }
      case TokenTree::Kind::Ident: {
        if (after_joint && last->text == "'") {
          last->cls = Item::Class::Lifetime;
          last->prefix = tree.raw ? "'r#" : "'";
          last->text = tree.text;
          last->joint = false;
          break;
        }
        items.push_back(Item{Item::Class::Ident, tree.text, tree.raw ? "r#" : "", false, tree.raw});
        break;
      }
      case TokenTree::Kind::Literal: items.push_back(Item{Item::Class::Literal, tree.text, {}}); break;
      case TokenTree::Kind::Group: items.push_back(Item{Item::Class::Group, {}, {}, false, false, &tree}); break;
    }
  }
}

bool is_group(const Item& item, Delimiter d) { return item.cls == Item::Class::Group && item.group->delimiter == d; }
bool is_op(const Item& item, std::string_view op) { return item.cls == Item::Class::Punct && item.text == op; }

bool space_between(const Item& a, const Item& b) {
  using C = Item::Class;
  if (is_op(a, ".") && b.cls != C::Punct) return false;                                      // x.y
  if ((is_op(b, ",") || is_op(b, ";") || is_op(b, ".")) && a.cls != C::Punct) return false;  // a, a; a.b
  if (a.cls == C::Ident && is_group(b, Delimiter::Parenthesis) &&
      (!is_reserved(a.text) || a.text == "fn" || a.text == "Self" || a.text == "pub" || a.raw)) {
    return false;  // f(x), but `if (x)`
  }
  if (a.cls == C::Ident && is_op(b, "!") && (!is_reserved(a.text) || a.raw)) return false;  // m!
  if (is_op(a, "#") && is_group(b, Delimiter::Bracket)) return false;                       // #[attr]
  if (is_op(a, "$") && b.cls == C::Ident) return false;                                     // $x
  return true;
}

// Recursion follows the nesting of groups, which the lexer bounds. The items
// of all the streams being printed share one vector, used as a stack.
void print(const TokenStream& stream, std::vector<Item>& items, std::string& out) {
  const std::size_t base = items.size();
  glue_into(stream, items);
  const std::size_t end = items.size();
  for (std::size_t i = base; i < end; ++i) {
    const Item item = items[i];  // a copy: printing a group grows `items`
    if (item.cls == Item::Class::Group) {
      const TokenTree& g = *item.group;
      switch (g.delimiter) {
        case Delimiter::Brace:
          out += '{';
          if (!g.stream.empty()) {
            out += ' ';
            print(g.stream, items, out);
            out += ' ';
          }
          out += '}';
          break;
        case Delimiter::Parenthesis:
          out += '(';
          print(g.stream, items, out);
          out += ')';
          break;
        case Delimiter::Bracket:
          out += '[';
          print(g.stream, items, out);
          out += ']';
          break;
        case Delimiter::None: print(g.stream, items, out); break;
      }
    } else {
      out += item.prefix;
      out += item.text;
    }
    if (i + 1 < end && !item.joint && space_between(item, items[i + 1])) out += ' ';
  }
  items.resize(base);
}

std::string range_text(const SourceFile& source, const SpanTable& spans, macros::Span span) {
  ByteRange r = spans.range(span);
  LineColumn a = source.location(r.begin), b = source.location(r.end);
  return std::to_string(a.line) + ":" + std::to_string(a.column) + "-" + std::to_string(b.line) + ":" +
         std::to_string(b.column);
}

void list(const TokenStream& stream, const SourceFile& source, const SpanTable& spans, std::size_t depth,
          std::string& out) {
  static constexpr const char* kOpen[] = {"(", "{", "[", "invisible"};
  static constexpr const char* kClose[] = {")", "}", "]", "invisible"};
  for (const TokenTree& tree : stream) {
    out.append(2 * depth, ' ');
    switch (tree.kind) {
      case TokenTree::Kind::Ident: out += "ident " + std::string(tree.raw ? "r#" : "") + tree.text; break;
      case TokenTree::Kind::Punct:
        out += "punct " + tree.text + (tree.spacing == Spacing::Joint ? " joint" : " alone");
        break;
      case TokenTree::Kind::Literal: out += "literal " + tree.text; break;
      case TokenTree::Kind::Group: {
        auto d = static_cast<int>(tree.delimiter);
        out += std::string("open ") + kOpen[d] + " " + range_text(source, spans, tree.open) + " whole " +
               range_text(source, spans, tree.span) + "\n";
        list(tree.stream, source, spans, depth + 1, out);
        out.append(2 * depth, ' ');
        out += std::string("close ") + kClose[d] + " " + range_text(source, spans, tree.close) + "\n";
        continue;
      }
    }
    out += ' ';
    out += range_text(source, spans, tree.span);
    out += '\n';
  }
}

}  // namespace

std::string display_tokens(const TokenStream& stream) {
  std::string out;
  std::vector<Item> items;
  print(stream, items, out);
  return out;
}

std::string list_tokens(const TokenStream& stream, const SourceFile& source, const SpanTable& spans) {
  std::string out;
  list(stream, source, spans, 0, out);
  return out;
}

}  // namespace zelk::host
