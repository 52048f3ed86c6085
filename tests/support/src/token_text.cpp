/*
 * Renders a token stream as text by recursive descent. Printer::trees walks a range and decides
 * the gaps, tree prints one token, and group_body goes back into trees one level deeper for a
 * group's content. All of them append to one output string, which take moves out at the end, so a
 * Printer serves a single rendering.
 */
#include "zelk/test_support/token_text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zelk::test_support {
namespace {

using macros::Spacing;
using macros::TokenStream;
using macros::TokenTree;

// Bounds the recursion, since each nested group costs several stack frames. The outermost trees
// have depth 0, so a group at depth 300 prints its delimiters around "...".
constexpr std::uint32_t kMaxDepth = 300;

// Indexed by the numeric value of a tree's delimiter, as is kClose, so both must keep the order of
// that enumeration; the last pair is for invisible groups.
constexpr std::array<std::string_view, 4> kOpen = {"(", "{", "[", "\u27e6"};
constexpr std::array<std::string_view, 4> kClose = {")", "}", "]", "\u27e7"};

bool is_word(const TokenTree& t) { return t.is_ident() || t.is_literal(); }

class Printer {
 public:
  explicit Printer(TokenTextOptions options) : options_(options) {}

  void trees(const TokenStream& stream, std::uint32_t begin, std::uint32_t end, std::uint32_t depth) {
    // Only the end is clamped; a begin at or past it prints nothing.
    end = std::min<std::uint32_t>(end, static_cast<std::uint32_t>(stream.size()));
    const TokenTree* previous = nullptr;
    for (std::uint32_t i = begin; i < end; ++i) {
      const TokenTree& t = stream[i];
      if (previous != nullptr && space_between(*previous, t)) out_ += ' ';
      tree(t, depth);
      previous = &t;
    }
  }

  std::string take() { return std::move(out_); }

 private:
  bool space_between(const TokenTree& a, const TokenTree& b) const {
    switch (options_.layout) {
      // With ids on, the space stays even after joint punctuation, because the id text already
      // parts the two characters and would otherwise run into the next tree.
      case Layout::Spaced: return !(a.is_punct() && a.spacing == Spacing::Joint) || options_.ids;
      case Layout::Compact: return is_word(a) && is_word(b);
      case Layout::Kinds: return true;
    }
    return true;
  }

  void ids(const TokenTree& t) {
    if (!options_.ids) return;
    out_ += '@' + std::to_string(t.span.id) + '#' + std::to_string(t.origin);
    if (t.is_group()) out_ += '/' + std::to_string(t.open.id) + '/' + std::to_string(t.close.id);
  }

  void group_body(const TokenTree& t, std::uint32_t depth) {
    if (depth >= kMaxDepth) {
      out_ += "...";
      return;
    }
    trees(t.stream, 0, static_cast<std::uint32_t>(t.stream.size()), depth + 1);
  }

  void tree(const TokenTree& t, std::uint32_t depth) {
    const auto d = static_cast<std::size_t>(t.delimiter);
    if (options_.layout == Layout::Kinds) {
      switch (t.kind) {
        case TokenTree::Kind::Ident: out_ += "Ident(" + std::string(t.raw ? "r#" : "") + t.text + ")"; break;
        case TokenTree::Kind::Punct:
          out_ += "Punct('" + t.text + "' " + (t.spacing == Spacing::Joint ? "joint" : "alone") + ")";
          break;
        case TokenTree::Kind::Literal: out_ += "Lit(" + t.text + ")"; break;
        case TokenTree::Kind::Group:
          out_ += "Group(";
          out_ += kOpen[d];
          out_ += ' ';
          group_body(t, depth);
          // The space after the opening delimiter is unconditional here, so an empty group reads
          // "Group(( ))" and one holding a reads "Group(( Ident(a) ))".
          if (!t.stream.empty()) out_ += ' ';
          out_ += kClose[d];
          out_ += ')';
          break;
      }
      ids(t);
      return;
    }
    if (t.is_group()) {
      out_ += kOpen[d];
      const bool spaced = options_.layout == Layout::Spaced && !t.stream.empty();
      if (spaced) out_ += ' ';
      group_body(t, depth);
      if (spaced) out_ += ' ';
      out_ += kClose[d];
    } else {
      if (t.raw) out_ += "r#";
      out_ += t.text;
    }
    // Comes after the closing delimiter, so a group's ids follow those of its whole content.
    ids(t);
  }

  TokenTextOptions options_;
  std::string out_;
};

}  // namespace

std::string token_text(const TokenStream& stream, TokenTextOptions options) {
  return token_text(stream, 0, static_cast<std::uint32_t>(stream.size()), options);
}

std::string token_text(const TokenStream& stream, std::uint32_t begin, std::uint32_t end, TokenTextOptions options) {
  Printer printer(options);
  printer.trees(stream, begin, end, 0);
  return printer.take();
}

}  // namespace zelk::test_support
