/*
 * Tells whether a word is reserved in Rust, by comparing it, case included, with the entries of a
 * fixed table.
 */
#include "zelk/macros/keywords.h"

#include <array>

namespace zelk::macros {

bool is_reserved(std::string_view word) {
  // The size must equal the number of words: spare entries would be empty and match an empty
  // `word`. Contextual words such as `union` are absent, so they pass as identifiers.
  static constexpr std::array<std::string_view, 52> kReserved = {
      "_",      "as",       "async",  "await",  "break",   "const",   "continue", "crate",  "dyn",    "else",  "enum",
      "extern", "false",    "fn",     "for",    "if",      "impl",    "in",       "let",    "loop",   "match", "mod",
      "move",   "mut",      "pub",    "ref",    "return",  "self",    "Self",     "static", "struct", "super", "trait",
      "true",   "type",     "unsafe", "use",    "where",   "while",   "abstract", "become", "box",    "do",    "final",
      "macro",  "override", "priv",   "typeof", "unsized", "virtual", "yield",    "try"};
  for (std::string_view k : kReserved) {
    if (k == word) return true;
  }
  return false;
}

}  // namespace zelk::macros
