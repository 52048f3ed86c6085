#pragma once

// rustc as an oracle: finding the toolchain's compiler and running it over a
// program a test writes (in a ScratchDir, read back with slurp).

#include <filesystem>
#include <string>

#include "zelk/test_support/files.h"

namespace zelk::test_support {

// The rustc of the toolchain ($HOME/.cargo/bin, then PATH), or empty.
std::string find_rustc();

// A path for the shell, in single quotes.
std::string shell_quoted(const std::filesystem::path& p);

struct RustcRun {
  int status = 0;      // the shell's status: 0 when rustc succeeded
  std::string output;  // what rustc printed on stderr
};

// Runs `rustc` with `arguments` (already quoted for the shell) over `source`.
RustcRun run_rustc(const std::string& rustc, const std::filesystem::path& source, const std::string& arguments);

}  // namespace zelk::test_support
