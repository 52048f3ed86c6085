#include "doc_comment.h"

#include "unicode.h"

namespace zelk::host {
namespace {

void append_unicode_escape(std::string& out, char32_t c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u{";
  int shift = 20;
  while (shift > 0 && ((c >> shift) & 0xF) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 0xF]);
  out.push_back('}');
}

}  // namespace

bool doc_literal(std::string_view content, std::string& out) {
  out.clear();
  out.reserve(content.size() + 2);
  out.push_back('"');
  for (std::size_t i = 0; i < content.size();) {
    unicode::Decoded d = unicode::decode(content.substr(i));
    char32_t c = d.c;
    i += d.length;
    switch (c) {
      case '\0': out += "\\0"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\\': out += "\\\\"; continue;
      case '"': out += "\\\""; continue;
      case '\'': out += "\\'"; continue;
      case '\r':
        if (i < content.size() && content[i] == '\n') continue;  // CRLF: the LF follows
        return false;
      default: break;
    }
    if (c == unicode::kInvalid) {
      out += "\\u{fffd}";  // unreachable for validated UTF-8 input
    } else if (c < 0x80) {
      if (c >= 0x20 && c < 0x7F) out.push_back(static_cast<char>(c));
      else append_unicode_escape(out, c);
    } else if (unicode::is_grapheme_extend(c) || !unicode::is_printable_non_ascii(c)) {
      append_unicode_escape(out, c);
    } else {
      out.append(content.substr(i - d.length, d.length));
    }
  }
  out.push_back('"');
  return true;
}

}  // namespace zelk::host
