// Allocation-failure injection: the global allocation functions are replaced
// with ones that fail the N-th allocation, and one expansion runs for every N
// from 1 to the number of allocations it makes. Every run must end in a
// normal reply (the same reply as without failure, or the panic that reports
// the failure), never in std::terminate; under ASan, LeakSanitizer checks at
// exit that no run leaked.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <istream>
#include <new>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "zelk/host/expand_command.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/abi.h"

namespace {

// 0: no failure armed. Otherwise the allocation whose number reaches it fails.
// The test is single-threaded; gtest allocates only while nothing is armed.
std::uint64_t g_count = 0;
std::uint64_t g_fail_at = 0;

// `align` 0 for the plain forms. An aligned block is carved out of a larger
// one from malloc, whose address is kept just below it (std::aligned_alloc
// is missing from some C runtimes, Windows' among them).
void* allocate(std::size_t size, std::size_t align) {
  if (g_fail_at != 0 && ++g_count == g_fail_at) return nullptr;
  if (size == 0) size = 1;
  if (align == 0) return std::malloc(size);
  void* raw = std::malloc(size + align + sizeof(void*));
  if (raw == nullptr) return nullptr;
  const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*) + align - 1) / align * align;
  reinterpret_cast<void**>(at)[-1] = raw;
  return reinterpret_cast<void*>(at);
}

void release_aligned(void* p) {
  if (p != nullptr) std::free(static_cast<void**>(p)[-1]);
}

void* allocate_or_throw(std::size_t size, std::size_t align) {
  void* p = allocate(size, align);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return allocate_or_throw(n, 0); }
void* operator new[](std::size_t n) { return allocate_or_throw(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate_or_throw(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate_or_throw(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { release_aligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release_aligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release_aligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release_aligned(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Runs `f` with the `fail_at`-th allocation failing (0: none); returns the
// number of allocations `f` made.
template <class F>
std::uint64_t with_failure_at(std::uint64_t fail_at, F&& f) {
  g_count = 0;
  g_fail_at = fail_at == 0 ? UINT64_MAX : fail_at;
  f();
  g_fail_at = 0;
  return g_count;
}

// Calls of every kind that reach the allocations of every stage: a table
// with nested values, a set, an ordered set, a user error after a long
// parse, and a panic.
struct Call {
  std::string_view name;
  std::string_view body;
};
constexpr Call kCalls[] = {
    {"zelk_map", R"("a" => [1, 2], "bb" => { f(x).g::<Vec<u8>>() }, "c" => |x: u8| x + 1, b"d" => [((1,), (1,))])"},
    {"zelk_set", "-5i8, 0x80i8, - -7i8, $( 9i8 )"},
    {"zelk_ordered_set", R"('a', 'b', '\u{1F600}', 'c', 'd', 'e', 'f')"},
    {"zelk_ordered_map", R"(1u8 => match x { 0 => 1, _ => 2 }, 2u8 => 3, 1u8 => 4)"},
    {"zelk_map", "300u8 => 1"},
};

std::string reply_text(const ZelkReply& r) {
  return r.data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(r.data), r.len);
}

// The C entry point: a failed allocation gives the panic "std::bad_alloc",
// or no reply at all when even that could not be allocated; any reply with
// tokens is the reply made without failure.
TEST(AllocationFailure, TheCEntryPointRepliesAtEveryFailurePoint) {
  std::uint64_t total_points = 0;
  for (const Call& call : kCalls) {
    SCOPED_TRACE(call.body);
    // `$( .. )` in the text stands for an invisible group, as a macro_rules!
    // caller passes one; the stand-in lexer reads plain parentheses.
    std::string text(call.body);
    zelk::host::LexedInput in = zelk::host::lex_input(text);
    for (std::size_t i = 0; i + 1 < in.stream.size(); ++i) {
      if (in.stream[i].is_punct('$') && in.stream[i + 1].is_group(zelk::macros::Delimiter::Parenthesis)) {
        in.stream[i + 1].delimiter = zelk::macros::Delimiter::None;
        in.stream.erase(in.stream.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    const std::vector<std::uint8_t> request = zelk::macros::wire::encode_request(in.stream, in.spans.size());
    auto expand = [&] {
      return zelk_macros_expand(call.name.data(), call.name.size(), request.data(), request.size());
    };
    ZelkReply reference{};
    const std::uint64_t total = with_failure_at(0, [&] { reference = expand(); });
    ASSERT_NE(reference.status, kZelkOutOfMemory);
    const std::string expected = reply_text(reference);
    const std::uint32_t expected_status = reference.status;
    zelk_macros_free(reference.data, reference.len);
    ASSERT_GT(total, 0u);
    total_points += total;

    for (std::uint64_t n = 1; n <= total; ++n) {
      ZelkReply r{};
      with_failure_at(n, [&] { r = expand(); });
      const std::string got = reply_text(r);
      const std::uint32_t status = r.status;
      zelk_macros_free(r.data, r.len);
      if (status == kZelkTokens && expected_status == kZelkTokens && got == expected) continue;
      if (status == kZelkPanic && got == "std::bad_alloc") continue;
      if (status == kZelkOutOfMemory && got.empty()) continue;
      ADD_FAILURE() << "allocation " << n << " of " << total << " failed: status " << status << ", reply "
                    << got.substr(0, 200);
      break;
    }
  }
  std::cout << "failure points of the C entry point: " << total_points << "\n";
}

// An output buffer that allocates nothing while the failures are armed.
class FixedBuffer : public std::streambuf {
 public:
  FixedBuffer() : data_(1 << 20, '\0') { setp(data_.data(), data_.data() + data_.size()); }
  std::string text() const { return std::string(pbase(), pptr()); }

 private:
  std::string data_;
};

// zelk-expand from its arguments to its output: a failed allocation gives
// exit status 101 with the allocator's message, anywhere (reading, lexing,
// expansion, rendering); any other status comes with the output made without
// failure.
TEST(AllocationFailure, ZelkExpandEndsNormallyAtEveryFailurePoint) {
  const std::vector<std::vector<std::string>> arg_lists = {{}, {"--tokens"}, {"--stats"}};
  const std::string inputs[] = {
      R"(zelk_macros::zelk_map! { "a" => [((1,), (1,))], "b" => f::<u8>(), 'c' => 3 })",
      "zelk_set! {\n  \"x\",\n  \"x\",\n}\n",  // a rendered user error
      "zelk_ordered_set! { 256u8 }",           // a rendered panic
      "zelk_map! { \"a\" => ( }",              // a lexical error
  };
  std::uint64_t total_points = 0;
  for (const std::vector<std::string>& args : arg_lists) {
    for (const std::string& input : inputs) {
      SCOPED_TRACE(input);
      struct Run {
        int status = -1;
        std::string out, err;
      };
      auto run = [&](std::uint64_t fail_at, std::uint64_t& count) {
        std::istringstream in(input);
        FixedBuffer out_buf, err_buf;
        std::ostream out(&out_buf), err(&err_buf);
        Run r;
        count = with_failure_at(fail_at, [&] { r.status = zelk::host::run_expand(args, in, out, err); });
        r.out = out_buf.text();
        r.err = err_buf.text();
        return r;
      };
      std::uint64_t total = 0;
      const Run reference = run(0, total);
      ASSERT_NE(reference.status, zelk::host::kExitBadUsage);
      total_points += total;
      // --stats prints times, which differ from run to run.
      const bool timed = !args.empty() && args[0] == "--stats" && reference.status == zelk::host::kExitOk;
      for (std::uint64_t n = 1; n <= total; ++n) {
        std::uint64_t count = 0;
        const Run r = run(n, count);
        if (r.status == zelk::host::kExitPanic && r.err.find("std::bad_alloc") != std::string::npos) continue;
        if (r.status == reference.status && r.out == reference.out && (timed || r.err == reference.err)) continue;
        ADD_FAILURE() << "allocation " << n << " of " << total << ": status " << r.status
                      << "\nout: " << r.out.substr(0, 200) << "\nerr: " << r.err.substr(0, 400);
        break;
      }
    }
  }
  std::cout << "failure points of zelk-expand: " << total_points << "\n";
}

}  // namespace
