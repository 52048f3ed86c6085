// Allocation-failure injection: the global allocation functions are replaced
// with ones that fail the N-th allocation, and one expansion runs for every N
// from 1 to the number of allocations it makes. Every run must end in a
// normal reply (the same reply as without failure, or the panic that reports
// the failure), never in std::terminate; under ASan, LeakSanitizer checks at
// exit that no run leaked.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <istream>
#include <new>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "zelk/host/diagnostic.h"
#include "zelk/host/expand_command.h"
#include "zelk/host/lexer.h"
#include "zelk/macros/abi.h"
#include "zelk/macros/table_abi.h"
#include "zelk/shared/vocabulary.h"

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

// Runs `call` (an entry point) with each of its `total` allocations failing
// in turn: every run must reply ZELK_STATUS_OUT_OF_MEMORY with no data, or
// exactly what it replies without failure, and some run must run out.
template <class Call>
void check_every_failure_point(std::uint64_t total, std::uint32_t expected_status, const std::string& expected,
                               Call&& call) {
  std::uint64_t out_of_memory = 0;
  for (std::uint64_t n = 1; n <= total; ++n) {
    ZelkReply r{};
    with_failure_at(n, [&] { r = call(); });
    const std::string got = reply_text(r);
    const std::uint32_t status = r.status;
    const bool no_data = r.data == nullptr && r.len == 0;
    zelk_free(r.data, r.len);
    if (status == ZELK_STATUS_OUT_OF_MEMORY && no_data) {
      ++out_of_memory;
      continue;
    }
    if (status == expected_status && got == expected) continue;
    ADD_FAILURE() << "allocation " << n << " of " << total << " failed: status " << status << ", reply "
                  << got.substr(0, 200);
    return;
  }
  EXPECT_GT(out_of_memory, 0u);
}

// The C entry point: a failed allocation gives the reply
// ZELK_STATUS_OUT_OF_MEMORY with no data, never a panic; any other reply is
// the reply made without failure.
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
      return zelk_macros_expand(call.name.data(), call.name.size(), ZELK_HASH_SIP, request.data(), request.size());
    };
    ZelkReply reference{};
    const std::uint64_t total = with_failure_at(0, [&] { reference = expand(); });
    ASSERT_NE(reference.status, ZELK_STATUS_OUT_OF_MEMORY);
    const std::string expected = reply_text(reference);
    const std::uint32_t expected_status = reference.status;
    zelk_free(reference.data, reference.len);
    ASSERT_GT(total, 0u);
    total_points += total;

    check_every_failure_point(total, expected_status, expected, expand);
  }
  std::cout << "failure points of the C entry point: " << total_points << "\n";
}

// Key records of the build-time table call, written out by hand.
void put_u64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::vector<std::uint8_t> string_keys(std::initializer_list<std::string_view> keys, std::uint8_t kind) {
  std::vector<std::uint8_t> out;
  for (std::string_view key : keys) {
    out.push_back(kind);
    put_u64(out, key.size());
    out.insert(out.end(), key.begin(), key.end());
  }
  return out;
}
std::vector<std::uint8_t> u32_keys(std::initializer_list<std::uint32_t> keys) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t key : keys) {
    out.push_back(ZELK_KEY_U32);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(key >> (8 * i)));
  }
  return out;
}

// The build-time table call under the same rule as the macros' call: every
// failure point gives ZELK_STATUS_OUT_OF_MEMORY or the reply made without
// failure, for every status it has.
TEST(AllocationFailure, TheTableEntryPointRepliesAtEveryFailurePoint) {
  struct TableCall {
    ZelkShape shape;
    std::uint32_t flags;
    std::vector<std::uint8_t> keys;
    std::vector<std::string> values;
    std::uint32_t status;  // without failure
  };
  const TableCall calls[] = {
      {ZELK_SHAPE_MAP,
       0,
       string_keys({"a", "bb", "c\n", "d\"", "\xC3\xA9"}, ZELK_KEY_STRING),
       {"1", "[2, 3]", "f(x)", "4", "5"},
       ZELK_STATUS_OK},
      {ZELK_SHAPE_ORDERED_SET,
       ZELK_FLAG_BYTE_ARRAYS,
       string_keys({"ab", "cd",
                    "\x00"
                    "7"},
                   ZELK_KEY_BYTE_STRING),
       {},
       ZELK_STATUS_OK},
      {ZELK_SHAPE_SET, 0, u32_keys({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), {}, ZELK_STATUS_OK},
      {ZELK_SHAPE_ORDERED_MAP, 0, u32_keys({7, 8, 7}), {"1", "2", "3"}, ZELK_STATUS_DUPLICATE},
      {ZELK_SHAPE_MAP, 0, string_keys({"\xFF"}, ZELK_KEY_STRING), {"1"}, ZELK_STATUS_PANIC},
  };
  std::uint64_t total_points = 0;
  for (const TableCall& call : calls) {
    SCOPED_TRACE(testing::Message() << "shape " << call.shape << ", status " << call.status);
    std::string blob;
    std::vector<std::size_t> ends;
    for (const std::string& v : call.values) {
      blob += v;
      ends.push_back(blob.size());
    }
    auto build = [&] {
      return zelk_table_build(call.shape, call.flags, call.keys.data(), call.keys.size(),
                              reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size(), ends.data(),
                              ends.size());
    };
    ZelkReply reference{};
    const std::uint64_t total = with_failure_at(0, [&] { reference = build(); });
    const std::string expected = reply_text(reference);
    const std::uint32_t expected_status = reference.status;
    zelk_free(reference.data, reference.len);
    ASSERT_EQ(expected_status, call.status) << expected.substr(0, 200);
    ASSERT_GT(total, 0u);
    total_points += total;
    check_every_failure_point(total, expected_status, expected, build);
  }
  std::cout << "failure points of the table entry point: " << total_points << "\n";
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
// exit status 101 and says that memory ran out, anywhere (reading, lexing,
// expansion, rendering), never with the bare "std::bad_alloc"; in the
// macro's own stages it is the macro's panic, rendered at the call. Any
// other status comes with the output made without failure.
TEST(AllocationFailure, ZelkExpandEndsNormallyAtEveryFailurePoint) {
  const std::vector<std::vector<std::string>> arg_lists = {{}, {"--tokens"}, {"--stats"}};
  const std::string inputs[] = {
      R"(zelk_macros::zelk_map! { "a" => [((1,), (1,))], "b" => f::<u8>(), 'c' => 3 })",
      "zelk_set! {\n  \"x\",\n  \"x\",\n}\n",  // a rendered user error
      "zelk_ordered_set! { 256u8 }",           // a rendered panic
      "zelk_map! { \"a\" => ( }",              // a lexical error
  };
  std::uint64_t total_points = 0;
  std::uint64_t macro_ran_out = 0;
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
        if (r.status == zelk::host::kExitPanic &&
            (r.err == zelk::host::kOutOfMemoryLine ||
             r.err.find("= help: message: " ZELK_OUT_OF_MEMORY_MESSAGE "\n") != std::string::npos)) {
          macro_ran_out += r.err != zelk::host::kOutOfMemoryLine;
          continue;
        }
        if (r.status == reference.status && r.out == reference.out && (timed || r.err == reference.err)) continue;
        ADD_FAILURE() << "allocation " << n << " of " << total << ": status " << r.status
                      << "\nout: " << r.out.substr(0, 200) << "\nerr: " << r.err.substr(0, 400);
        break;
      }
    }
  }
  EXPECT_GT(macro_ran_out, 0u);
  std::cout << "failure points of zelk-expand: " << total_points << ", the macro's out of memory at " << macro_ran_out
            << "\n";
}

}  // namespace
