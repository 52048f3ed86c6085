#include "zelk/host/expand_command.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <istream>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <utility>
#include <variant>

#include "zelk/generator/seed_sequence.h"
#include "zelk/host/diagnostic.h"
#include "zelk/host/lexer.h"
#include "zelk/host/token_display.h"
#include "zelk/macros/entry.h"
#include "zelk/macros/literal.h"
#include "zelk/macros/pipeline.h"
#include "zelk/shared/vocabulary.h"

namespace zelk::host {

const char* const kExpandHelp =
    "usage: zelk-expand [--tokens] [--stats] [--name NAME] [FILE]\n"
    "\n"
    "Expands one call of zelk_map!, zelk_set!, zelk_ordered_map! or zelk_ordered_set!\n"
    "without the compiler, through the same pipeline the proc macros run. FILE (or\n"
    "standard input when FILE is absent or \"-\") holds the whole call, with any of\n"
    "the three delimiters and an optional path in front, for example\n"
    "    zelk_macros::zelk_map! { \"a\" => 1, \"b\" => 2 }\n"
    "A path through `fast` (zelk::fast::zelk_map! { ... }) expands a table of the fast\n"
    "hash, as the macros of zelk::fast do. The call site of the expansion is the whole\n"
    "call.\n"
    "\n"
    "Output:\n"
    "  success       the expansion as Rust source text on standard output, tokens\n"
    "                spaced as the compiler's TokenStream Display spaces them (on\n"
    "                one line); exit status 0\n"
    "  user error    each compile error rendered as rustc renders it, on standard\n"
    "                error; exit status 1\n"
    "  panic         \"error: proc macro panicked\" with the panic's message, on\n"
    "                standard error; exit status 101, also when memory runs out\n"
    "  bad usage     a one-line error for unknown options or an unreadable file;\n"
    "                exit status 2\n"
    "\n"
    "Options:\n"
    "  --tokens      list the output tokens instead, one a line: kind, text,\n"
    "                spacing (punctuation), and the source range of its span as\n"
    "                line:column-line:column; groups as open and close lines with\n"
    "                their contents indented. On a user error the compile_error!\n"
    "                tokens are listed as well.\n"
    "  --stats       after a successful expansion, print on standard error the\n"
    "                number of entries, buckets and search attempts, the hash key,\n"
    "                and the time of reading (lexing and parsing), search and\n"
    "                emission\n"
    "  --name NAME   the file name that diagnostics print (default: FILE, or\n"
    "                <stdin>)\n"
    "  --help        print this text and exit\n";

namespace {

using macros::Span;
using macros::TokenStream;
using macros::TokenTree;
using Clock = std::chrono::steady_clock;

struct Options {
  bool tokens = false;
  bool stats = false;
  bool help = false;
  std::optional<std::string> path;
  std::optional<std::string> name;
};

// The options, or a one-line reason why not.
std::variant<Options, std::string> parse_args(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--tokens") {
      options.tokens = true;
    } else if (arg == "--stats") {
      options.stats = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--name") {
      if (i + 1 == args.size()) return std::string("option '--name' needs a value");
      options.name = args[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option '" + arg + "' (see --help)";
    } else if (options.path) {
      return "more than one input file ('" + *options.path + "', '" + arg + "')";
    } else {
      options.path = arg;
    }
  }
  return options;
}

// The whole stream, or nothing when it cannot be read. Out of memory is
// thrown, not taken for the end of the text: `ostream << rdbuf()` would
// swallow it and leave a truncated text that then reads as a user error.
std::optional<std::string> read_all(std::istream& in) {
  const std::ios::iostate mask = in.exceptions();
  in.exceptions(std::ios::badbit);  // rethrows what the stream buffer throws
  std::string text;
  try {
    char chunk[1 << 14];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
  } catch (const std::ios::failure&) {
    in.exceptions(mask);
    return std::nullopt;
  } catch (...) {
    in.exceptions(mask);
    throw;
  }
  in.exceptions(mask);
  return text;
}

// The call as the source holds it: [::] name (:: name)* ! group [;]
struct Invocation {
  const macros::MacroDecl* decl = nullptr;
  const TokenTree* body = nullptr;
  ByteRange range;
  ZelkHashKind hash = ZELK_HASH_SIP;  // ZELK_HASH_FAST for a path through `fast`
};

struct SyntaxError {
  std::string message;
  ByteRange range;
};

bool is_path_separator(const TokenStream& s, std::size_t i) {
  return i + 1 < s.size() && s[i].is_punct(':') && s[i].spacing == macros::Spacing::Joint && s[i + 1].is_punct(':');
}

std::variant<Invocation, SyntaxError> find_invocation(const TokenStream& s, const SourceFile& source,
                                                      const SpanTable& spans) {
  const std::string expected = "expected a macro call such as `zelk_map! { ... }`";
  auto at = [&](std::size_t i) {
    return i < s.size() ? spans.range(s[i].error_span()) : ByteRange{source.size(), source.size()};
  };
  std::size_t i = 0;
  if (is_path_separator(s, i)) i += 2;
  if (i >= s.size() || !s[i].is_ident()) return SyntaxError{expected, at(i)};
  // A path through `fast` (`zelk::fast::zelk_map!`) names the macros of
  // the fast tables, as it does in a program.
  ZelkHashKind hash = ZELK_HASH_SIP;
  while (is_path_separator(s, i + 1) && i + 3 < s.size() && s[i + 3].is_ident()) {
    if (s[i].is_keyword("fast")) hash = ZELK_HASH_FAST;
    i += 3;
  }
  const TokenTree& name = s[i];
  ++i;
  if (i >= s.size() || !s[i].is_punct('!')) return SyntaxError{expected, at(i)};
  ++i;
  if (i >= s.size() || !s[i].is_group() || s[i].delimiter == macros::Delimiter::None) {
    return SyntaxError{expected, at(i)};
  }
  const TokenTree& body = s[i];
  ++i;
  if (i < s.size() && s[i].is_punct(';')) ++i;
  if (i < s.size()) return SyntaxError{"expected the end of the input after the macro call", at(i)};

  const macros::MacroDecl* decl = name.raw ? nullptr : macros::find_macro(name.text);
  if (decl == nullptr) {
    return SyntaxError{"cannot find macro `" + name.text + "` in this scope", spans.range(name.span)};
  }
  return Invocation{decl, &body, ByteRange{spans.range(s.front().span).begin, spans.range(body.span).end}, hash};
}

// The compile_error! invocations of an output, as the compiler reads them:
// `:: core :: compile_error ! { "message" }`, over the range from the
// first token's span to the braces' span.
struct CompileError {
  std::string message;
  ByteRange range;
};

std::vector<CompileError> compile_errors_in(const TokenStream& out, const SpanTable& spans) {
  std::vector<CompileError> errors;
  for (std::size_t i = 0; i + 8 <= out.size(); ++i) {
    const TokenTree* t = &out[i];
    bool shape = t[0].is_punct(':') && t[1].is_punct(':') && t[2].is_keyword("core") && t[3].is_punct(':') &&
                 t[4].is_punct(':') && t[5].is_keyword("compile_error") && t[6].is_punct('!') &&
                 t[7].is_group(macros::Delimiter::Brace) && t[7].stream.size() == 1 && t[7].stream[0].is_literal();
    if (!shape) continue;
    macros::DecodedLiteral text = macros::decode_literal(t[7].stream[0].text);
    errors.push_back(CompileError{text.text, spans.join(t[0].span, t[7].span)});
    i += 7;
  }
  return errors;
}

// rustc's report of a panicking proc macro: the error at the call, and the
// message as a help note under it.
std::string render_panic(const SourceFile& source, ByteRange call, std::string_view message) {
  std::string text = render_error(source, "proc macro panicked", call);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // The note's "|" and "=" stand in the gutter's column, one right of where
  // the " --> " line's arrow starts.
  std::size_t arrow = text.find("--> ");
  std::size_t line_start = arrow == std::string::npos ? 0 : text.rfind('\n', arrow) + 1;
  std::string pad(arrow == std::string::npos ? 2 : arrow - line_start + 1, ' ');
  text += "\n" + pad + "|\n" + pad + "= help: message: " + std::string(message) + "\n\n";
  return text;
}

// When each step of the pipeline ended, and what the search found.
struct StepTimes final : macros::PipelineHook {
  void read(std::size_t count) override {
    read_at = Clock::now();
    entries = count;
  }
  void searched(const generator::HashState& state) override {
    searched_at = Clock::now();
    buckets = state.disps.size();
    key = state.key;
  }
  void emitted() override { emitted_at = Clock::now(); }

  Clock::time_point read_at, searched_at, emitted_at;
  std::size_t entries = 0, buckets = 0;
  std::uint64_t key = 0;
};

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::size_t attempts_for(std::uint64_t key) {
  // The search stops at the first candidate that works, so the key's first
  // position in the candidate sequence is the number of attempts it made.
  generator::KeySeedSequence seeds;
  std::size_t attempts = 1;
  while (seeds.next_key() != key && attempts < generator::kMaxAttempts) ++attempts;
  return attempts;
}

// The command itself. Anything it throws, out of memory above all, is caught
// by run_expand, so that no path ends in std::terminate.
int expand_command(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  auto parsed = parse_args(args);
  if (auto* reason = std::get_if<std::string>(&parsed)) {
    err << "zelk-expand: " << *reason << "\n";
    return kExitBadUsage;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) {
    out << kExpandHelp;
    return kExitOk;
  }

  std::optional<std::string> text;
  std::string name;
  if (!options.path || *options.path == "-") {
    text = read_all(in);
    name = "<stdin>";
  } else {
    // A directory opens as a stream on some systems and reads as nothing.
    std::error_code ec;
    bool directory = std::filesystem::is_directory(*options.path, ec);
    std::ifstream file(*options.path, std::ios::binary);
    if (file && !directory) text = read_all(file);
    name = *options.path;
  }
  if (!text) {
    err << "zelk-expand: cannot read '" << name << "'\n";
    return kExitBadUsage;
  }
  if (options.name) name = *options.name;
  if (text->size() >= 0xFFFFFFFFu) {
    err << "zelk-expand: '" << name << "' is too large (4 GiB at most)\n";
    return kExitBadUsage;
  }

  const Clock::time_point start = Clock::now();
  SourceFile source(name, std::move(*text));
  SpanTable spans;
  LexResult lexed = lex(source, ByteRange{0, source.size()}, spans);
  if (!lexed) {
    err << render_error(source, lexed.error());
    return kExitUserError;
  }
  auto found = find_invocation(lexed.stream(), source, spans);
  if (auto* syntax = std::get_if<SyntaxError>(&found)) {
    err << render_error(source, syntax->message, syntax->range);
    return kExitUserError;
  }
  const Invocation& call = std::get<Invocation>(found);
  const Clock::time_point lexed_at = Clock::now();
  spans.set_call_site(call.range);
  const Span call_site = SpanTable::kCallSite;

  StepTimes times;
  TokenStream output;
  try {
    output = macros::expand(*call.decl, call.body->stream, call_site, &times, call.hash);
  } catch (const std::bad_alloc&) {
    // As the proc-macro crate words its reply ZELK_STATUS_OUT_OF_MEMORY.
    err << render_panic(source, call.range, ZELK_OUT_OF_MEMORY_MESSAGE);
    return kExitPanic;
  } catch (const std::exception& panic) {
    err << render_panic(source, call.range, panic.what());
    return kExitPanic;
  }

  std::vector<CompileError> errors = compile_errors_in(output, spans);
  if (options.tokens) {
    out << list_tokens(output, source, spans);
  } else if (errors.empty()) {
    out << display_tokens(output) << "\n";
  }
  for (const CompileError& e : errors) err << render_error(source, e.message, e.range);
  if (!errors.empty()) return kExitUserError;

  if (options.stats) {
    std::ostringstream stats;
    stats << std::fixed << std::setprecision(3);
    stats << "entries: " << times.entries << "\n"
          << "buckets: " << times.buckets << "\n"
          << "attempts: " << attempts_for(times.key) << "\n"
          << "hash key: " << times.key << "\n"
          << "read: " << millis(times.read_at - start) << " ms (lexing " << millis(lexed_at - start) << " ms, entries "
          << millis(times.read_at - lexed_at) << " ms)\n"
          << "search: " << millis(times.searched_at - times.read_at) << " ms\n"
          << "emission: " << millis(times.emitted_at - times.searched_at) << " ms\n";
    err << stats.str();
  }
  return kExitOk;
}

}  // namespace

int run_expand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  try {
    return expand_command(args, in, out, err);
  } catch (const std::bad_alloc&) {
    // Reading, lexing or rendering ran out, or the rendering of the macro's
    // own out-of-memory panic did.
    err << kOutOfMemoryLine;
  } catch (const std::exception& e) {
    // Rendering at the call may itself have failed here; the plain line
    // needs no memory of its own.
    err << "error: zelk-expand failed: " << e.what() << "\n";
  } catch (...) { err << "error: zelk-expand failed: unknown exception\n"; }
  return kExitPanic;
}

}  // namespace zelk::host
