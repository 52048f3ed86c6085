#pragma once

// A compact dump of a token stream, one word a tree:
//   Ident(r#x) Punct('=' joint) Punct('>' alone) Lit(1u8) Group(( Ident(a) ))
// the format a throwaway proc macro prints for the same input under rustc.

#include <string>

#include "zelk/macros/token.h"

namespace zelk::host::testing {

inline void dump_into(const macros::TokenStream& stream, std::string& out) {
  using Kind = macros::TokenTree::Kind;
  for (const macros::TokenTree& t : stream) {
    if (!out.empty() && out.back() != ' ') out += ' ';
    switch (t.kind) {
      case Kind::Ident: out += "Ident(" + std::string(t.raw ? "r#" : "") + t.text + ")"; break;
      case Kind::Punct:
        out += "Punct('" + t.text + "' " + (t.spacing == macros::Spacing::Joint ? "joint" : "alone") + ")";
        break;
      case Kind::Literal: out += "Lit(" + t.text + ")"; break;
      case Kind::Group: {
        static constexpr const char* kOpen[] = {"(", "{", "[", "_"};
        static constexpr const char* kClose[] = {")", "}", "]", "_"};
        auto d = static_cast<int>(t.delimiter);
        out += std::string("Group(") + kOpen[d] + " ";
        dump_into(t.stream, out);
        if (out.back() != ' ') out += ' ';
        out += std::string(kClose[d]) + ")";
        break;
      }
    }
  }
}

inline std::string dump(const macros::TokenStream& stream) {
  std::string out;
  dump_into(stream, out);
  return out;
}

}  // namespace zelk::host::testing
