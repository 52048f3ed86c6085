#include "zelk/test_support/files.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace zelk::test_support {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool blessing() {
  const char* bless = std::getenv("ZELK_BLESS");
  return bless != nullptr && std::string_view(bless) == "1";
}

ScratchDir::ScratchDir(const std::string& stem) {
  // The clock tells processes apart, the counter the directories of one;
  // a name already taken is never reused.
  static std::atomic<unsigned> counter{0};
  do {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = fs::temp_directory_path() / (stem + "-" + std::to_string(now) + "-" + std::to_string(counter.fetch_add(1)));
  } while (!fs::create_directory(path_));
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace zelk::test_support
