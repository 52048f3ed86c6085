#include "zelk/host/source.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace zelk::host {

SourceFile::SourceFile(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {
  if (text_.size() >= std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("source file larger than 4 GiB: " + name_);
  }
  line_starts_.push_back(0);
  first_non_ascii_.push_back(size());
  for (std::uint32_t i = 0; i < text_.size(); ++i) {
    char c = text_[i];
    if (static_cast<unsigned char>(c) >= 0x80 && first_non_ascii_.back() == size()) first_non_ascii_.back() = i;
    if (c == '\n' && i + 1 < text_.size()) {
      line_starts_.push_back(i + 1);
      first_non_ascii_.push_back(size());
    }
  }
}

LineColumn SourceFile::location(std::uint32_t offset) const {
  offset = std::min(offset, size());
  auto it = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  std::uint32_t line = static_cast<std::uint32_t>(it - line_starts_.begin());
  std::uint32_t start = line_starts_[line - 1];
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
