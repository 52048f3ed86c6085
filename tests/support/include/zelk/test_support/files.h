#pragma once

// Files for tests: reading one whole, and a scratch directory of one's own.

#include <filesystem>
#include <string>

namespace zelk::test_support {

// The whole content of a file (empty if it cannot be read).
std::string slurp(const std::filesystem::path& p);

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
