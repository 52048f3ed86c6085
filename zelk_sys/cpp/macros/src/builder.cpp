/*
 * Spells text as a double-quoted string literal, escaping quotes, backslashes and control
 * characters and copying everything else byte for byte.
 */
#include "zelk/macros/builder.h"

#include <cstdio>

namespace zelk::macros {

std::string string_literal_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default: {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", u);
          out += buf;
        } else {
          out.push_back(c);  // printable ASCII and UTF-8 bytes as they are
        }
      }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace zelk::macros
