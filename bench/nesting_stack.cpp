// Stack use per level of nesting, for the limit in zelk/macros/limits.h: one
// call through the C entry point (decoding, reading, search, emission,
// encoding, release) per form of nesting, on a thread whose stack is painted
// beforehand, so that the deepest byte written tells the stack it used.
//
//   nesting_stack [LEVELS]    (default: the limit)
//
// Prints, per form, the stack used at LEVELS and at LEVELS / 2 levels and the
// bytes per level between them.

#include <pthread.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "zelk/host/lexer.h"
#include "zelk/macros/abi.h"
#include "zelk/macros/limits.h"

namespace {

constexpr std::size_t kStackSize = std::size_t{256} << 20;
constexpr unsigned char kPaint = 0xA5;

std::string wrap(std::string_view open, std::size_t d, std::string_view core, std::string_view close) {
  std::string s;
  for (std::size_t i = 0; i < d; ++i) s += open;
  s += core;
  for (std::size_t i = 0; i < d; ++i) s += close;
  return s;
}

// The parts one after another.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

struct Job {
  const std::vector<std::uint8_t>* request;
  bool expanded = false;
};

void* run(void* arg) {
  auto* job = static_cast<Job*>(arg);
  ZelkReply r = zelk_macros_expand("zelk_map", 8, job->request->data(), job->request->size());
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
  const std::vector<std::pair<const char*, std::function<std::string(std::size_t)>>> forms = {
      {"parentheses", [](std::size_t d) { return wrap("(", d, "1", ")"); }},
      {"tuples", [](std::size_t d) { return wrap("(", d, "1", ",)"); }},
      {"arrays", [](std::size_t d) { return wrap("[", d, "1", "]"); }},
      {"blocks", [](std::size_t d) { return wrap("{", d, "1", "}"); }},
      {"calls", [](std::size_t d) { return wrap("f(", d, "1", ")"); }},
      {"matches", [](std::size_t d) { return wrap("match x { _ => ", d, "1", " }"); }},
      {"unary minus", [](std::size_t d) { return wrap("- ", d, "1", ""); }},
      {"references", [](std::size_t d) { return wrap("&mut ", d, "x", ""); }},
      {"closures", [](std::size_t d) { return wrap("|x| ", d, "x", ""); }},
      {"assignments", [](std::size_t d) { return wrap("a = ", d, "b", ""); }},
      {"else if chain", [](std::size_t d) { return wrap("if a {} else ", d, "{}", ""); }},
      {"generic types",
       [](std::size_t d) {
         return join({"f::<", wrap("Vec<", d - 1, "u8", ">"), ">()"});
       }},
      {"reference types",
       [](std::size_t d) {
         return join({"x as ", wrap("& ", d - 1, "u8", "")});
       }},
      {"bounds in arguments",
       [](std::size_t d) {
         return join({"x as ", wrap("A<Item: ", d - 1, "B", ">")});
       }},
      {"tuple patterns",
       [](std::size_t d) {
         return join({"|", wrap("(", d - 1, "x", ",)"), "| x"});
       }},
      {"reference patterns",
       [](std::size_t d) {
         return join({"|", wrap("& ", d - 1, "x| x", "")});
       }},
  };
  std::printf("%-22s %14s %14s %10s\n", "form", "stack at half", "stack at full", "per level");
  std::size_t worst = 0;
  for (const auto& [name, form] : forms) {
    const std::size_t half = stack_used(form(levels / 2));
    const std::size_t full = stack_used(form(levels));
    if (half == 0 || full == 0) {
      std::printf("%-22s %14s\n", name, "not expanded");
      continue;
    }
    const std::size_t per_level = (full - half) / (levels - levels / 2);
    worst = std::max(worst, per_level);
    std::printf("%-22s %14zu %14zu %10zu\n", name, half, full, per_level);
  }
  std::printf("deepest form: %zu bytes per level, %zu levels: %zu KiB\n", worst, levels, worst * levels / 1024);
  return 0;
}
