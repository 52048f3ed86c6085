// The one nesting limit, the same in both hosts: zelk-expand (which lexes the
// whole call, its own delimiters included) and the C entry point that the
// compiler's host calls with the call's input only.

#include <gtest/gtest.h>

#if __has_include(<pthread.h>)
#include <pthread.h>
#define ZELK_HAVE_PTHREAD 1
#endif

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "zelk/host/diagnostic.h"
#include "zelk/host/expand_command.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/abi.h"
#include "zelk/macros/limits.h"
#include "zelk/test_support/nesting_forms.h"

namespace zelk::host {
namespace {

using macros::kMaxNesting;

using test_support::nest;

// The parts one after another.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

struct Outcome {
  bool expanded = false;
  std::string message;  // the error's text otherwise
};

Outcome through_zelk_expand(const std::string& body) {
  std::istringstream in("zelk_map! { \"k\" => " + body + " }");
  std::ostringstream out, err;
  int status = run_expand({}, in, out, err);
  if (status == kExitOk) return {true, ""};
  EXPECT_EQ(status, kExitUserError) << err.str().substr(0, 300);
  std::string text = err.str();
  return {false, text.substr(0, text.find('\n'))};
}

Outcome through_the_c_entry(const std::string& body) {
  LexedInput in = lex_input("\"k\" => " + body);
  std::vector<std::uint8_t> request = macros::wire::encode_request(in.stream, in.spans.size());
  ZelkReply r = zelk_macros_expand("zelk_map", 8, ZELK_HASH_SIP, request.data(), request.size());
  std::string reply(reinterpret_cast<const char*>(r.data), r.len);
  const std::uint32_t status = r.status;
  zelk_free(r.data, r.len);
  EXPECT_EQ(status, ZELK_STATUS_OK) << reply.substr(0, 300);
  // A compile error's message is the one string literal of the reply.
  const std::size_t quote = reply.find("\"");
  if (reply.find("compile_error") == std::string::npos) return {true, ""};
  return {false, "error: " + reply.substr(quote + 1, reply.find('"', quote + 1) - quote - 1)};
}

TEST(Nesting, BothHostsAcceptTheLimitAndRefuseOneLevelMore) {
  const std::vector<std::pair<std::string, std::function<std::string(std::size_t)>>> forms = {
      {"parentheses", [](std::size_t d) { return nest("(", d, "1", ")"); }},
      {"brackets", [](std::size_t d) { return nest("[", d, "1", "]"); }},
      {"blocks", [](std::size_t d) { return nest("{", d, "1", "}"); }},
      {"unary minus", [](std::size_t d) { return nest("-", d, "1", ""); }},
      {"closures", [](std::size_t d) { return nest("|x| ", d, "x", ""); }},
      {"generic types",
       [](std::size_t d) {
         return join({"f::<", nest("Vec<", d - 1, "u8", ">"), ">()"});
       }},
  };
  for (const auto& [name, form] : forms) {
    SCOPED_TRACE(name);
    for (std::size_t d : {std::size_t{kMaxNesting}, std::size_t{kMaxNesting} + 1}) {
      Outcome expand = through_zelk_expand(form(d));
      Outcome entry = through_the_c_entry(form(d));
      EXPECT_EQ(expand.expanded, d <= kMaxNesting) << d << ": " << expand.message;
      EXPECT_EQ(entry.expanded, expand.expanded) << d << ": " << entry.message;
      EXPECT_EQ(entry.message, expand.message) << d;
      if (!expand.expanded) {
        EXPECT_NE(expand.message.find(std::to_string(kMaxNesting) + " levels"), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace zelk::host

namespace zelk::host {
namespace {

// The stack of a thread that std::thread or Rust's std::thread::spawn starts
// by default, and so of a compiler that runs proc macros on such a thread.
constexpr std::size_t kSmallStack = std::size_t{2} << 20;

#if defined(__SANITIZE_ADDRESS__)
#define ZELK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELK_ASAN 1
#endif
#endif

// `work` on a thread of `stack` bytes; false where threads with a chosen
// stack cannot be started.
bool on_thread_with_stack(std::size_t stack, const std::function<void()>& work) {
#ifdef ZELK_HAVE_PTHREAD
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  if (pthread_attr_setstacksize(&attr, stack) != 0) return false;
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  const bool started = pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attr);
  if (started) pthread_join(thread, nullptr);
  return started;
#else
  (void)stack;
  (void)work;
  return false;
#endif
}

// Every form nested as deep as the limit allows goes through both hosts on a
// 2 MiB thread (a stack overflow ends the test binary); one unit more is
// refused, so the value is the deepest accepted.
TEST(Nesting, EveryFormAtTheLimitFitsATwoMebibyteThread) {
  std::size_t stack = kSmallStack;
#ifdef ZELK_ASAN
  // AddressSanitizer's red zones make every frame several times larger: the
  // stack figure holds for the build the crate makes, not for this one.
  stack *= 4;
  std::printf("AddressSanitizer build: a %zu MiB thread stands in for 2 MiB\n", stack >> 20);
#endif
  for (const test_support::NestingForm& form : test_support::nesting_forms()) {
    SCOPED_TRACE(form.name);
    const std::string deepest = form.value(kMaxNesting);
    Outcome expand, entry;
    const bool ran = on_thread_with_stack(stack, [&] {
      expand = through_zelk_expand(deepest);
      entry = through_the_c_entry(deepest);
    });
    if (!ran) GTEST_SKIP() << "no thread with a chosen stack size on this platform";
    EXPECT_TRUE(expand.expanded) << expand.message.substr(0, 200);
    EXPECT_TRUE(entry.expanded) << entry.message.substr(0, 200);
    const Outcome beyond = through_zelk_expand(form.value(kMaxNesting + form.levels));
    EXPECT_FALSE(beyond.expanded);
    EXPECT_NE(beyond.message.find("nested deeper than " + std::to_string(kMaxNesting) + " levels"), std::string::npos)
        << beyond.message.substr(0, 200);
  }
}

}  // namespace
}  // namespace zelk::host
