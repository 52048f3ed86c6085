/*
 * Locates rustc on disk and runs it through the shell, sending its stderr to a log file that is
 * read back into the result.
 */
#include "zelk/test_support/rustc.h"

#include <cstdlib>
#include <sstream>

namespace zelk::test_support {

namespace fs = std::filesystem;

std::string find_rustc() {
  if (const char* home = std::getenv("HOME")) {
    fs::path p = fs::path(home) / ".cargo" / "bin" / "rustc";
    if (fs::exists(p)) return p.string();
  }
  if (const char* path = std::getenv("PATH")) {
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
      fs::path p = fs::path(dir) / "rustc";
      if (!dir.empty() && fs::exists(p)) return p.string();
    }
  }
  return {};
}

std::string shell_quoted(const fs::path& p) {
  std::string out(1, '\'');
  for (char c : p.string()) {
    // Nothing can be escaped inside single quotes, so the string is closed, a quote added and the
    // string reopened: a'b becomes 'a'\''b'.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  out += '\'';
  return out;
}

RustcRun run_rustc(const std::string& rustc, const fs::path& source, const std::string& arguments) {
  // The log lies beside the source, so that directory must be writable; another run over the same
  // source overwrites it.
  const fs::path log = source.string() + ".log";
  std::string command = shell_quoted(rustc) + " " + arguments + " " + shell_quoted(source) + " 2> " + shell_quoted(log);
  RustcRun run;
  run.status = std::system(command.c_str());
  run.output = slurp(log);
  return run;
}

}  // namespace zelk::test_support
