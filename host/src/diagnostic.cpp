#include "zelk/host/diagnostic.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

#include "unicode.h"

namespace zelk::host {
namespace {

constexpr std::uint32_t kTabWidth = 4;

// How rustc shows a character of a source line: a tab as four spaces,
// control characters as their visible symbols, bidirectional controls as
// U+FFFD and a zero-width joiner not at all.
std::string_view replacement(char32_t c) {
  static constexpr const char* kControl[] = {
      "\u2400", "\u2401", "\u2402", "\u2403", "\u2404", "\u2405", "\u2406", "\u2407", "\u2408", "\u2409", "\u240a",
      "\u240b", "\u240c", "\u240d", "\u240e", "\u240f", "\u2410", "\u2411", "\u2412", "\u2413", "\u2414", "\u2415",
      "\u2416", "\u2417", "\u2418", "\u2419", "\u241a", "\u241b", "\u241c", "\u241d", "\u241e", "\u241f"};
  if (c == '\t') return "    ";
  if (c < 0x20) return kControl[c];
  if (c == 0x7F) return "\u2421";
  if (c == 0x200D) return "";
  if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return "\ufffd";
  return {};
}

// Columns a character takes on the terminal, as rustc counts them.
std::uint32_t display_width(char32_t c) {
  if (c == '\t') return kTabWidth;
  if (c < 0x80 || c == unicode::kInvalid) return 1;
  if (c == 0x200D) return 0;
  if (unicode::is_zero_width(c)) return 0;
  return unicode::is_wide(c) ? 2 : 1;
}

// A line as displayed, and the display column of every byte offset into it
// (the bytes of one character share its column).
struct DisplayLine {
  std::string_view source;
  std::string text;
  std::vector<std::uint32_t> column;  // size = bytes + 1

  explicit DisplayLine(std::string_view line) : source(line) {
    column.reserve(line.size() + 1);
    std::uint32_t col = 0;
    for (std::size_t i = 0; i < line.size();) {
      unicode::Decoded d = unicode::decode(line.substr(i));
      for (std::uint32_t k = 0; k < d.length; ++k) column.push_back(col);
      std::string_view shown = replacement(d.c);
      if (shown.data() != nullptr) text += shown;
      else text.append(line.substr(i, d.length));
      col += display_width(d.c);
      i += d.length;
    }
    column.push_back(col);
  }

  std::uint32_t at(std::uint32_t byte) const { return column[std::min<std::size_t>(byte, column.size() - 1)]; }
  // Whether only whitespace stands before this byte.
  bool starts_after_whitespace(std::uint32_t byte) const {
    return source.substr(0, byte).find_first_not_of(" \t") == std::string_view::npos;
  }
};

std::string padded_number(std::uint32_t n, std::size_t width) {
  std::string s = std::to_string(n);
  return std::string(width - std::min(width, s.size()), ' ') + s;
}

}  // namespace

std::string render_error(const SourceFile& source, std::string_view message, ByteRange range) {
  range.end = std::min(range.end, source.size());
  range.begin = std::min(range.begin, range.end);
  // The last character covered; an empty range points at its position.
  std::uint32_t last = range.end > range.begin ? range.end - 1 : range.begin;
  LineColumn start = source.location(range.begin);
  LineColumn stop = source.location(last);
  // A range ending with a newline ends on the line the newline ends.
  const std::uint32_t first_line = start.line, last_line = stop.line;

  std::string out = "error: ";
  out += message;
  out += '\n';

  // Lines shown: the first four of the range and its last two, with "..."
  // for a longer gap (one missing line is shown instead).
  std::set<std::uint32_t> shown;
  for (std::uint32_t l = first_line; l <= std::min(last_line, first_line + 3); ++l) shown.insert(l);
  if (last_line > first_line) shown.insert(last_line - 1);
  shown.insert(last_line);
  std::size_t width = std::to_string(last_line).size();
  std::string pad(width, ' ');

  out += pad + "--> " + source.name() + ":" + std::to_string(start.line) + ":" + std::to_string(start.column) + "\n";
  out += pad + " |\n";

  auto line_of = [&](std::uint32_t line) { return DisplayLine(source.line_text(line)); };
  auto start_byte_in_line = range.begin - source.line_start(first_line);
  auto last_byte_in_line = last - source.line_start(last_line);

  if (first_line == last_line) {
    DisplayLine dl = line_of(first_line);
    std::uint32_t from = dl.at(start_byte_in_line);
    std::uint32_t to = range.end > range.begin ? dl.at(last_byte_in_line) + 1 : from + 1;
    // A range ending in a newline: the caret stands just past the text.
    to = std::max(to, from + 1);
    out += padded_number(first_line, width) + " | " + dl.text + "\n";
    out += pad + " | " + std::string(from, ' ') + std::string(to - from, '^') + "\n";
    out += "\n";
    return out;
  }

  DisplayLine first = line_of(first_line);
  std::uint32_t from = first.at(start_byte_in_line);
  bool slash = first.starts_after_whitespace(start_byte_in_line);
  out += padded_number(first_line, width) + " | " + (slash ? "/ " : "  ") + first.text + "\n";
  if (!slash) out += pad + " |  " + std::string(from + 1, '_') + "^\n";
  std::uint32_t previous = first_line;
  for (std::uint32_t line : shown) {
    if (line == first_line) continue;
    if (line > previous + 2) {
      out += "..." + std::string(width + 3 > 3 ? width + 3 - 3 : 0, ' ') + "|\n";
    } else if (line == previous + 2) {
      out += padded_number(previous + 1, width) + " | | " + line_of(previous + 1).text + "\n";
    }
    out += padded_number(line, width) + " | | " + line_of(line).text + "\n";
    previous = line;
  }
  DisplayLine end = line_of(last_line);
  std::uint32_t to = end.at(last_byte_in_line);
  out += pad + " | |" + std::string(to + 1, '_') + "^\n";
  out += "\n";
  return out;
}

std::string render_error(const SourceFile& source, const SpanTable& spans, const macros::MacroError& error) {
  std::string out;
  for (const macros::ErrorMessage& m : error.messages) {
    out += render_error(source, m.text, spans.join(m.start, m.end));
  }
  return out;
}

std::string render_error(const SourceFile& source, const LexError& error) {
  return render_error(source, error.message, error.range);
}

LexedInput lex_input(std::string text, std::string name) {
  LexedInput input{SourceFile(std::move(name), std::move(text)), SpanTable{}, {}};
  input.spans.set_call_site(ByteRange{0, input.source.size()});
  LexResult result = lex(input.source, ByteRange{0, input.source.size()}, input.spans);
  if (!result) throw std::invalid_argument(render_error(input.source, result.error()));
  input.stream = std::move(result).stream();
  return input;
}

}  // namespace zelk::host
