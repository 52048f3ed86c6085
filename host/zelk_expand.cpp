// zelk-expand: the stand-in host as a command (see --help).

#include <iostream>
#include <string>
#include <vector>

#include "zelk/host/expand_command.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  return zelk::host::run_expand(args, std::cin, std::cout, std::cerr);
}
