#include "doc_comment.h"

#include "unicode.h"
#include "zelk/macros/spelling.h"

namespace zelk::host {
namespace {

// char::escape_debug's choice beyond ASCII: grapheme extenders and what
// does not print.
bool escape_debug(char32_t c) { return unicode::is_grapheme_extend(c) || !unicode::is_printable_non_ascii(c); }

constexpr macros::spelling::EscapeRules kDocRules{&escape_debug, true, false, true};

}  // namespace

bool doc_literal(std::string_view content, std::string& out) {
  out.clear();
  out.reserve(content.size() + 2);
  if (content.find('\r') == std::string_view::npos) return macros::spelling::append_string(out, content, kDocRules);
  // CRLF counts as LF; a bare CR is refused.
  std::string text;
  text.reserve(content.size());
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] != '\r') {
      text.push_back(content[i]);
    } else if (i + 1 == content.size() || content[i + 1] != '\n') {
      return false;
    }
  }
  return macros::spelling::append_string(out, text, kDocRules);
}

}  // namespace zelk::host
