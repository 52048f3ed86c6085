#pragma once

// The string literal a doc comment becomes: its text escaped the way the
// compiler escapes it (char::escape_debug), in double quotes.

#include <string>
#include <string_view>

namespace zelk::host {

// Writes the literal for the comment text `content` (between `///` and the
// line end, or between `/**` and `*/`) into `out`. CRLF counts as LF; false
// for a bare carriage return, which the compiler rejects.
bool doc_literal(std::string_view content, std::string& out);

}  // namespace zelk::host
