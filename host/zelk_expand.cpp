// zelk-expand: the stand-in host as a command (see --help).

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "zelk/host/expand_command.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
#if defined(_WIN32)
  // The same bytes as on every other host: Windows' text mode would write
  // CRLF for every newline and stop reading at a Ctrl-Z.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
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
