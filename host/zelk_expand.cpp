// zelk-expand: the stand-in host as a command (see --help).

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "zelk/host/expand_command.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    return zelk::host::run_expand(args, std::cin, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {  // the arguments did not fit in memory
    std::cerr << zelk::host::kOutOfMemoryLine;
    return zelk::host::kExitPanic;
  } catch (const std::exception& e) {
    std::cerr << "error: zelk-expand failed: " << e.what() << "\n";
    return zelk::host::kExitPanic;
  }
}
