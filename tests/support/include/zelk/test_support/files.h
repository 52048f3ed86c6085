#pragma once

// Files for tests: reading one whole, a scratch directory of one's own, and
// the switch that rewrites expected files.

#include <filesystem>
#include <string>

namespace zelk::test_support {

// The whole content of a file (empty if it cannot be read).
std::string slurp(const std::filesystem::path& p);

// Whether ZELK_BLESS=1 is set: a test that compares with a checked-in
// expected file then writes what it got into that file instead of failing on
// the difference, for review in the diff. The same switch serves every such
// file, in the C++ and in the Rust tests.
bool blessing();

// A fresh directory under the system's temporary one, removed with the
// object.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& stem);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace zelk::test_support
