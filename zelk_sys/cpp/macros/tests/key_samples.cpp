/*
 * Turns the sample text into rows of evaluated keys for the tests. The file is lexed once, then
 * narrowed group by group: the macro's body, its transcriber, and the braces that hold the rows.
 * One cursor walks those rows and takes each name, type, list of keys and list of absent keys in
 * the order written. Both lists go through the macros' own parser and key evaluation. Text of the
 * wrong form throws with its line, while a key that parses but does not evaluate is kept with its
 * failure. The cursors and trees refer into the lexed file, so it has to outlive them.
 */
#include "key_samples.h"

#include <stdexcept>

#include "zelk/host/diagnostic.h"
#include "zelk/macros/parser.h"
#include "zelk/shared/panic.h"
#include "zelk/test_support/files.h"
#include "zelk/test_support/token_text.h"

namespace zelk::macros::testing {
namespace {

constexpr std::string_view kFileName = "tests/data/key_samples.rs";

// The text read, lexed, and where each token lies.
class SampleFile {
 public:
  SampleFile() : input_(host::lex_input(contents(), std::string(kFileName))) {}

  const TokenStream& stream() const { return input_.stream; }
  std::uint32_t line(Span span) const { return input_.start(span).line; }
  // The source text of the trees [begin, end) of `stream`, which is not empty.
  std::string text(const TokenStream& stream, std::uint32_t begin, std::uint32_t end) const {
    // Joining the first and last spans keeps the source exactly as written between them, spacing
    // included. An empty range would make `end - 1` wrap or miss the stream.
    const host::ByteRange range = input_.spans.join(stream[begin].span, stream[end - 1].span);
    return std::string(input_.source.text().substr(range.begin, range.end - range.begin));
  }
  // `[[noreturn]]` lets callers such as `skip_to` end in a failure without returning a value.
  [[noreturn]] void fail(Span span, const std::string& what) const {
    throw std::runtime_error(key_samples_at(line(span)) + ": " + what);
  }

 private:
  // Static because it runs while `input_` is still being built.
  static std::string contents() {
    const std::string path = std::string(ZELK_TEST_DATA_DIR) + "/key_samples.rs";
    std::string text = test_support::slurp(path);
    // An empty file is treated like a missing one.
    if (text.empty()) throw std::runtime_error("cannot read " + path);
    return text;
  }

  host::LexedInput input_;
};

// Walks one stream, failing at the tree where the text is not what a row
// has there.
class Cursor {
 public:
  // `end_span` is where running out of trees is reported; for a group it is the closing delimiter,
  // so the message names the line where the group ends.
  Cursor(const SampleFile& file, const TokenStream& stream, Span end_span)
      : file_(file), stream_(stream), end_span_(end_span) {}

  bool at_end() const { return pos_ >= stream_.size(); }
  const TokenTree& peek(const char* expected) const {
    if (at_end()) file_.fail(end_span_, std::string("expected ") + expected + ", found the end");
    return stream_[pos_];
  }
  const TokenTree& next(const char* expected) {
    const TokenTree& tree = peek(expected);
    ++pos_;
    return tree;
  }
  const TokenTree& ident(const char* expected) {
    const TokenTree& tree = next(expected);
    if (!tree.is_ident()) file_.fail(tree.error_span(), std::string("expected ") + expected);
    return tree;
  }
  void punct(char c) {
    const TokenTree& tree = next("punctuation");
    if (!tree.is_punct(c)) file_.fail(tree.error_span(), std::string("expected `") + c + "`");
  }
  const TokenTree& group(Delimiter delimiter) {
    const TokenTree& tree = next("a group");
    if (!tree.is_group(delimiter)) {
      file_.fail(tree.error_span(), std::string("expected `") + opening_char(delimiter) + "`");
    }
    return tree;
  }
  // Moves to just after the first tree for which `found(i)` holds, the
  // index of that tree given.
  template <class Found>
  std::size_t skip_to(Found found, const char* expected) {
    // Looks only at this stream's own trees: a group counts as one tree and is not searched
    // inside.
    for (; !at_end(); ++pos_) {
      if (found(pos_)) return pos_++;
    }
    file_.fail(end_span_, std::string("no ") + expected);
  }
  std::size_t position() const { return pos_; }

 private:
  const SampleFile& file_;
  const TokenStream& stream_;
  Span end_span_;
  std::size_t pos_ = 0;
};

// The rows' group: the macro's transcriber calls `$then! { rows }`.
const TokenTree& rows_group(const SampleFile& file) {
  const TokenStream& top = file.stream();
  Cursor items(file, top, host::SpanTable::kCallSite);
  items.skip_to(
      [&](std::size_t i) {
        // The `i >= 2` test comes first because the match looks back two trees. The cursor is then
        // left on the macro's body.
        return i >= 2 && top[i].is_keyword("with_key_samples") && top[i - 1].is_punct('!') &&
               top[i - 2].is_keyword("macro_rules");
      },
      "`macro_rules! with_key_samples`");
  const TokenTree& body = items.group(Delimiter::Brace);
  Cursor rule(file, body.stream, body.close);
  // The arrow is two punctuation trees, `=` then `>`, so the match is made on the second.
  rule.skip_to([&](std::size_t i) { return body.stream[i].is_punct('>') && i > 0 && body.stream[i - 1].is_punct('='); },
               "`=>` in `with_key_samples`");
  const TokenTree& transcriber = rule.group(Delimiter::Brace);
  Cursor call(file, transcriber.stream, transcriber.close);
  call.skip_to([&](std::size_t i) { return transcriber.stream[i].is_punct('!'); }, "`$then!` in `with_key_samples`");
  return call.group(Delimiter::Brace);
}

// A bracketed list of keys, each read and evaluated as a macro's key.
std::vector<KeySample> read_keys(const SampleFile& file, const TokenTree& list) {
  std::vector<KeySample> keys;
  Parser parser(list.stream, list.open);
  while (!parser.at_end()) {
    // Taken before parsing, which moves the parser on; both the error and the sample's line need
    // the key's first token.
    const TokenTree* first = parser.peek();
    Result<Expr> expr = parser.parse_expr();
    if (!expr) file.fail(first->span, "not a key expression: " + expr.error().messages.at(0).text);
    KeySample sample;
    sample.source = file.text(*expr->stream, expr->begin, expr->end);
    sample.line = file.line(first->span);
    // Evaluation can fail in two ways, an empty result or a panic, and both end up in `failure` so
    // that the other keys are still read.
    try {
      sample.key = ParsedKey::from_expr(*expr);
      if (!sample.key) sample.failure = "unsupported key expression";
    } catch (const shared::Panic& panic) { sample.failure = std::string("panic: ") + panic.what(); }
    keys.push_back(std::move(sample));
    // A trailing comma is allowed: in `[1u8, 2u8,]` the second comma is eaten and the loop
    // condition then ends the list at two keys.
    if (parser.at_end()) break;
    if (!parser.eat_op(",")) file.fail(parser.peek()->error_span(), "expected `,` between keys");
  }
  return keys;
}

// The type's tokens as words: a space only between two words, lifetimes
// left out (`&'static str` is `&str`).
std::string type_text(const TokenStream& stream, std::size_t begin, std::size_t end) {
  TokenStream kept;
  for (std::size_t i = begin; i < end; ++i) {
    // A lifetime is a `'` followed by an identifier, and both are dropped: `&`, `'`, `static`,
    // `str` leaves `&`, `str`, printed as `&str`.
    if (stream[i].is_punct('\'') && i + 1 < end && stream[i + 1].is_ident()) {
      ++i;
      continue;
    }
    kept.push_back(stream[i]);
  }
  return test_support::token_text(kept, {.layout = test_support::Layout::Compact});
}

}  // namespace

std::string key_samples_at(std::uint32_t line) { return std::string(kFileName) + ":" + std::to_string(line); }

std::vector<KeySampleRow> read_key_samples() {
  const SampleFile file;
  const TokenTree& rows = rows_group(file);
  std::vector<KeySampleRow> out;
  Cursor cursor(file, rows.stream, rows.close);
  while (!cursor.at_end()) {
    KeySampleRow row;
    const TokenTree& name = cursor.ident("a kind's name");
    row.name = name.text;
    row.line = file.line(name.span);
    cursor.punct(':');
    // The type is every tree from here up to the first `=` outside a group.
    const std::size_t type_begin = cursor.position();
    while (!cursor.peek("`=` after the type").is_punct('=')) cursor.next("the type");
    if (cursor.position() == type_begin) file.fail(name.span, "no type");
    row.type = type_text(rows.stream, type_begin, cursor.position());
    cursor.punct('=');
    const TokenTree& keys = cursor.group(Delimiter::Bracket);
    row.keys = read_keys(file, keys);
    // `text` needs at least one tree, so an empty list leaves `keys_source` empty.
    if (!keys.stream.empty())
      row.keys_source = file.text(keys.stream, 0, static_cast<std::uint32_t>(keys.stream.size()));
    cursor.punct(',');
    const TokenTree& absent = cursor.ident("`absent`");
    if (!absent.is_keyword("absent")) file.fail(absent.span, "expected `absent`");
    row.absent = read_keys(file, cursor.group(Delimiter::Bracket));
    cursor.punct(';');
    out.push_back(std::move(row));
  }
  return out;
}

std::string_view key_kind_name(KeyKind kind) {
#define ZELK_KEY_SAMPLE_NAME(name, cxx, code, type, suffix, bits, is_signed) #name,
  // Names stand in the order of the ZELK_KEY_KINDS rows and are indexed by the enumerator's value,
  // so KeyKind must count from 0 in that same order. The index is not range-checked.
  static constexpr std::string_view kNames[] = {ZELK_KEY_KINDS(ZELK_KEY_SAMPLE_NAME)};
#undef ZELK_KEY_SAMPLE_NAME
  return kNames[static_cast<std::size_t>(kind)];
}

}  // namespace zelk::macros::testing
