#include "zelk/host/diagnostic.h"

#include <algorithm>
#include <set>
#include <vector>

namespace zelk::host {
namespace {

constexpr std::uint32_t kTabWidth = 4;

// A line as displayed: tabs expanded, and the display column of every byte
// offset into it (continuation bytes share their character's column).
struct DisplayLine {
  std::string text;
  std::vector<std::uint32_t> column;  // size = bytes + 1

  explicit DisplayLine(std::string_view line) {
    column.reserve(line.size() + 1);
    std::uint32_t col = 0;
    for (char ch : line) {
      column.push_back(col);
      auto b = static_cast<unsigned char>(ch);
      if (ch == '\t') {
        text.append(kTabWidth, ' ');
        col += kTabWidth;
      } else {
        text.push_back(ch);
        if ((b & 0xC0) != 0x80) ++col;
      }
    }
    // Continuation bytes were given the column after their lead byte.
    for (std::size_t i = 0; i < line.size(); ++i) {
      if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80 && i > 0) column[i] = column[i - 1];
    }
    column.push_back(col);
  }

  std::uint32_t at(std::uint32_t byte) const { return column[std::min<std::size_t>(byte, column.size() - 1)]; }
  bool starts_after_whitespace(std::uint32_t byte) const {
    for (std::uint32_t i = 0; i < byte && i < text.size(); ++i) {
      if (text[i] != ' ') return false;
    }
    return true;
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

}  // namespace zelk::host
