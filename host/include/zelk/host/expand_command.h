#pragma once

// The command zelk-expand: one macro invocation in, its expansion out, the
// way the compiler would see it. The program's main() only forwards here, so
// that tests run the very same code in-process.

#include <iosfwd>
#include <string>
#include <vector>

namespace zelk::host {

// Exit statuses, as rustc and cargo use them.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUserError = 1;  // a compile error, rendered
inline constexpr int kExitBadUsage = 2;   // bad arguments, unreadable file
inline constexpr int kExitPanic = 101;    // the macro panicked

extern const char* const kExpandHelp;

// What the command prints when memory runs out outside the macro's own
// stages, where the macro's out-of-memory panic is rendered at the call.
inline constexpr const char* kOutOfMemoryLine = "error: zelk-expand ran out of memory\n";

// Runs the command with `args` (without the program name), reading standard
// input from `in`; returns the exit status.
int run_expand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace zelk::host
