#include "zelk/host/source.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace zelk::host {
namespace {

// The offset of the first byte of [begin, end) at 0x80 or above, or `none`.
std::uint32_t first_non_ascii(const char* data, std::uint32_t begin, std::uint32_t end, std::uint32_t none) {
  std::uint32_t i = begin;
  for (; i + 8 <= end; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  for (; i < end; ++i) {
    if (static_cast<unsigned char>(data[i]) >= 0x80) return i;
  }
  return none;
}

}  // namespace

SourceFile::SourceFile(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {
  if (text_.size() >= std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("source file larger than 4 GiB: " + name_);
  }
  // Line by line: the newline found by memchr, the line's bytes tested
  // for a high bit eight at a time.
  const char* data = text_.data();
  const std::uint32_t n = size();
  // A byte order mark at the start is no part of the first line, as the
  // compiler drops it when it loads a file.
  std::uint32_t begin = text_.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (true) {
    const void* nl = std::memchr(data + begin, '\n', n - begin);
    const std::uint32_t end = nl == nullptr ? n : static_cast<std::uint32_t>(static_cast<const char*>(nl) - data) + 1;
    line_starts_.push_back(begin);
    first_non_ascii_.push_back(first_non_ascii(data, begin, end, n));
    if (end >= n) break;
    begin = end;
  }
}

LineColumn SourceFile::location(std::uint32_t offset) const {
  offset = std::min(offset, size());
  auto it = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  std::uint32_t line = static_cast<std::uint32_t>(it - line_starts_.begin());
  if (line == 0) line = 1;  // inside a leading byte order mark
  std::uint32_t start = line_starts_[line - 1];
  offset = std::max(offset, start);
  std::uint32_t ascii_end = std::min(first_non_ascii_[line - 1], offset);
  std::uint32_t column = 1 + (ascii_end - start);
  // Past the ASCII prefix, characters are counted by their first byte:
  // every byte that is not a UTF-8 continuation byte starts one.
  for (std::uint32_t i = ascii_end; i < offset; ++i) {
    if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
  }
  // An offset inside a character belongs to that character.
  if (offset < size() && (static_cast<unsigned char>(text_[offset]) & 0xC0) == 0x80 && column > 1) --column;
  return LineColumn{line, column};
}

std::uint32_t SourceFile::line_start(std::uint32_t line) const {
  if (line == 0) return 0;
  if (line > line_count()) return size();
  return line_starts_[line - 1];
}

std::string_view SourceFile::line_text(std::uint32_t line) const {
  if (line == 0 || line > line_count()) return {};
  std::uint32_t begin = line_starts_[line - 1];
  std::uint32_t end = line < line_count() ? line_starts_[line] : size();
  std::string_view s(text_.data() + begin, end - begin);
  if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
  if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
  return s;
}

}  // namespace zelk::host
