#pragma once

// One source file of the stand-in host: its name, its text, and the mapping
// from byte offsets to the 1-based line and column that diagnostics print.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::host {

// A half-open byte range [begin, end) of a source text.
struct ByteRange {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  friend bool operator==(ByteRange, ByteRange) = default;
};

// A position as the compiler prints it: both 1-based; the column counts
// characters (UTF-8 scalar values), not bytes, so a tab or an `é` is one.
struct LineColumn {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  friend bool operator==(LineColumn, LineColumn) = default;
};

class SourceFile {
 public:
  // Texts longer than 4 GiB are not representable (offsets are 32-bit);
  // the constructor throws std::length_error for them.
  SourceFile(std::string name, std::string text);

  const std::string& name() const { return name_; }
  std::string_view text() const { return text_; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(text_.size()); }

  // Number of lines; a text ending in a newline has no empty last line
  // counted after it, an empty text has one (empty) line.
  std::uint32_t line_count() const { return static_cast<std::uint32_t>(line_starts_.size()); }

  // A leading byte order mark is left out of the first line, as the
  // compiler leaves it out.
  //
  // Line and column of a byte offset; offsets past the end are clamped to
  // the end. An offset inside a multi-byte character gets that character's
  // column.
  LineColumn location(std::uint32_t offset) const;

  // Byte offset where a 1-based line starts (line_count() + 1 and beyond
  // give size()).
  std::uint32_t line_start(std::uint32_t line) const;

  // The text of a 1-based line without its "\n" or "\r\n"; empty for lines
  // out of range.
  std::string_view line_text(std::uint32_t line) const;

 private:
  std::string name_;
  std::string text_;
  std::vector<std::uint32_t> line_starts_;
  // Per line, the offset of its first non-ASCII byte (or its end): columns
  // before it are plain byte distances, so most lookups take constant time.
  std::vector<std::uint32_t> first_non_ascii_;
};

}  // namespace zelk::host
