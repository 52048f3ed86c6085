// Stack use per level of nesting, for the limit in zelk/macros/limits.h: one
// call through the C entry point (decoding, reading, search, emission,
// encoding, release) per form of nesting, on a thread whose stack is painted
// beforehand, so that the deepest byte written tells the stack it used.
//
//   nesting_stack [LEVELS]    (default: the limit)
//
// Prints, per form of zelk/test_support/nesting_forms.h, the stack used at LEVELS and
// at LEVELS / 2 levels and the bytes per level between them.
//
// The crate compiles the parser at -O1 as a few merged units (zelk_sys's
// build.rs), which frames differ from those of this build: to measure its
// core, link this program's object with the archive the crate's build
// writes (target/*/build/zelk_sys-*/out/libzelk_core.a) in place of the
// CMake libraries: `g++ -o nesting_stack_crate` with
// build/bench/CMakeFiles/nesting_stack.dir/nesting_stack.cpp.o,
// build/host/libzelk_host.a, that archive and -lpthread.

#include <pthread.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/abi.h"
#include "zelk/macros/limits.h"
#include "zelk/test_support/nesting_forms.h"

namespace {

constexpr std::size_t kStackSize = std::size_t{256} << 20;
constexpr unsigned char kPaint = 0xA5;

struct Job {
  const std::vector<std::uint8_t>* request;
  bool expanded = false;
};

void* run(void* arg) {
  auto* job = static_cast<Job*>(arg);
  ZelkReply r = zelk_macros_expand("zelk_map", 8, ZELK_HASH_SIP, job->request->data(), job->request->size());
  std::string reply(reinterpret_cast<const char*>(r.data), r.len);
  job->expanded = r.status == ZELK_STATUS_OK && reply.find("compile_error") == std::string::npos;
  zelk_free(r.data, r.len);
  return nullptr;
}

// Bytes of stack the call used, or 0 when it did not expand.
std::size_t stack_used(const std::string& body) {
  zelk::host::LexedInput in = zelk::host::lex_input("\"k\" => " + body);
  std::vector<std::uint8_t> request = zelk::macros::wire::encode_request(in.stream, in.spans.size());
  void* stack = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stack == MAP_FAILED) std::abort();
  std::memset(stack, kPaint, kStackSize);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack, kStackSize);
  Job job{&request};
  pthread_t thread;
  if (pthread_create(&thread, &attr, run, &job) != 0) std::abort();
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  const auto* bytes = static_cast<const unsigned char*>(stack);
  std::size_t untouched = 0;
  while (untouched < kStackSize && bytes[untouched] == kPaint) ++untouched;
  munmap(stack, kStackSize);
  return job.expanded ? kStackSize - untouched : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t levels = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : zelk::macros::kMaxNesting;
  std::printf("%-32s %14s %14s %10s\n", "form", "stack at half", "stack at full", "per level");
  std::size_t worst = 0, deepest = 0;
  const char* worst_form = "";
  for (const zelk::test_support::NestingForm& form : zelk::test_support::nesting_forms()) {
    const std::size_t half = stack_used(form.value(levels / 2));
    const std::size_t full = stack_used(form.value(levels));
    if (half == 0 || full == 0) {
      std::printf("%-32s %14s\n", form.name, "not expanded");
      continue;
    }
    const std::size_t per_level = (full - half) / (levels - levels / 2);
    if (full > deepest) {
      deepest = full;
      worst_form = form.name;
    }
    worst = std::max(worst, per_level);
    std::printf("%-32s %14zu %14zu %10zu\n", form.name, half, full, per_level);
  }
  std::printf("most per level: %zu bytes; most at %zu levels: %zu KiB (%s)\n", worst, levels, deepest / 1024,
              worst_form);
  return 0;
}
