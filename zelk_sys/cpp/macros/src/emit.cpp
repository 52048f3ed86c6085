#include "zelk/macros/emit.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelk/macros/builder.h"
#include "zelk/shared/panic.h"
#include "zelk/shared/portable.h"

namespace zelk::macros {

void StreamSink::close() {
  if (delimiters_.empty()) throw shared::Panic("zelk_macros: a group closed that was not open");
  TokenStream inner = std::move(open_.back());
  open_.pop_back();
  top().push_back(TokenTree::group(delimiters_.back(), std::move(inner), span_));
  delimiters_.pop_back();
}

void StreamSink::append(TokenStream trees) {
  TokenStream& out = top();
  for (TokenTree& tree : trees) out.push_back(std::move(tree));
}

namespace {

// `(key, value)` with the user's own trees, which keep their spans.
void entry_tuple(TokenSink& out, const Entry& entry) {
  const Expr& key = entry.key.expression;
  out.open(Delimiter::Parenthesis);
  out.expect(key.end - key.begin + 1 + entry.value.end - entry.value.begin);
  out.trees(key);
  out.punct(',');
  out.trees(entry.value);
  out.close();
}

// Fetches ahead what the tuple of `entry` will read: first the entry's two
// expressions, later (when they have arrived) the user's trees they name.
void prefetch_entry(const Entry& entry) {
  ZELK_PREFETCH(&entry.key.expression.stream);
  ZELK_PREFETCH(&entry.value.stream);
}
void prefetch_trees(const Entry& entry) {
  const Expr& key = entry.key.expression;
  if (key.end > key.begin) ZELK_PREFETCH(&key.first_token());
  if (entry.value.end > entry.value.begin) ZELK_PREFETCH(&entry.value.first_token());
}

}  // namespace

void StreamSink::entry_list(std::span<const Entry> entries, std::optional<std::span<const std::size_t>> order) {
  // The tuples are written front to back; entries visited at random (in
  // slot order) are fetched ahead.
  const std::size_t count = order ? order->size() : entries.size();
  auto at = [&](std::size_t k) -> const Entry& { return entries[order ? (*order)[k] : k]; };
  expect(count == 0 ? 0 : 2 * count - 1);
  for (std::size_t k = 0; k < count; ++k) {
    if (k + 2 * shared::kPrefetchDistance < count) prefetch_entry(at(k + 2 * shared::kPrefetchDistance));
    if (k + shared::kPrefetchDistance < count) prefetch_trees(at(k + shared::kPrefetchDistance));
    if (k > 0) punct(',');
    entry_tuple(*this, at(k));
  }
}

TokenStream StreamSink::take() {
  if (!delimiters_.empty()) throw shared::Panic("zelk_macros: a group left open");
  return std::move(open_.front());
}

// ---- Text ----

void TextSink::space_before(Kind next) {
  if (break_pending_) {
    break_pending_ = false;
    new_line(broken_depth());
    return;
  }
  switch (last_) {
    case Kind::Start:
    case Kind::JointColon:
    case Kind::Path:
    case Kind::Ampersand: return;
    case Kind::Open:
      if (open_.empty() || open_.back().close != '}') return;
      break;
    default: break;
  }
  switch (next) {
    case Kind::Close:
      // `)` and `]` hug what they close; `}` stands apart.
      if (open_.back().close != '}') return;
      break;
    case Kind::Comma:
    case Kind::Colon:
    case Kind::JointColon: return;
    case Kind::Path:
      if (last_ == Kind::JointColon) return;
      break;
    default: break;
  }
  out_.push_back(' ');
}

void TextSink::new_line(std::size_t depth) {
  out_.push_back('\n');
  out_.append(4 * depth, ' ');
}

std::size_t TextSink::broken_depth() const {
  std::size_t depth = 0;
  for (const Group& group : open_) depth += group.broken ? 1 : 0;
  return depth;
}

void TextSink::token(std::string_view text, Kind kind) {
  space_before(kind);
  out_.append(text);
  last_ = kind;
}

void TextSink::punct(char c, Spacing spacing) {
  const char text[1] = {c};
  Kind kind = Kind::Other;
  if (c == ',') kind = Kind::Comma;
  if (c == '&') kind = Kind::Ampersand;
  if (c == ':')
    kind = last_ == Kind::JointColon ? Kind::Path : spacing == Spacing::Joint ? Kind::JointColon : Kind::Colon;
  token(std::string_view(text, 1), kind);
}

void TextSink::integer(std::uint64_t value, std::string_view suffix) {
  space_before(Kind::Word);
  spelling::append_integer(out_, value, suffix, spelling::Digits::Grouped);
  last_ = Kind::Word;
}

void TextSink::open(Delimiter delimiter) {
  if (delimiter == Delimiter::None) throw shared::Panic("zelk: no invisible groups in source text");
  const char opening = opening_char(delimiter);
  token(std::string_view(&opening, 1), Kind::Open);
  open_.push_back(Group{closing_char(delimiter), false});
}

void TextSink::close() {
  if (open_.empty()) throw shared::Panic("zelk: a group closed that was not open");
  const Group group = open_.back();
  break_pending_ = false;
  if (group.broken) {
    open_.pop_back();
    new_line(broken_depth());
    out_.push_back(group.close);
  } else {
    space_before(Kind::Close);
    open_.pop_back();
    out_.push_back(group.close);
  }
  last_ = Kind::Close;
}

void TextSink::line_break() {
  if (open_.empty()) throw shared::Panic("zelk: a line break outside the table's groups");
  open_.back().broken = true;
  break_pending_ = true;
}

std::string TextSink::take() {
  if (!open_.empty()) throw shared::Panic("zelk: a group left open");
  out_.push_back('\n');
  return std::move(out_);
}

// ---- The layout ----

namespace {

// How many list items share a line of source text.
constexpr std::size_t kDispsPerLine = 4;
constexpr std::size_t kIdxsPerLine = 8;

// "zelk::Map", "zelk::OrderedMap": no leading "::", so that the user's own
// `zelk` in scope decides which crate it is (a renamed dependency comes in
// as `use zk as zelk;`). Source text names the aliases of zelk::__build
// instead: a path of the user's own code that a `use zelk::Map` in scope
// would make an unnecessary qualification, where `__build::Map` is a type
// of another name to the compiler.
template <class Sink>
void type_path(Sink& out, TypePaths paths, std::string_view type) {
  out.ident("zelk");
  out.path_separator();
  if (paths == TypePaths::Build || paths == TypePaths::FastBuild) {
    out.ident("__build");
    out.path_separator();
  }
  if (paths == TypePaths::FastCrate || paths == TypePaths::FastBuild) {
    out.ident("fast");
    out.path_separator();
  }
  out.ident(type);
}

// `name: & [`, closed by end_slice_field, on a line of its own.
template <class Sink>
void begin_slice_field(Sink& out, std::string_view name) {
  out.line_break();
  out.ident(name);
  out.punct(':');
  out.punct('&');
  out.open(Delimiter::Bracket);
}

// `] ,`
template <class Sink>
void end_slice_field(Sink& out) {
  out.close();
  out.punct(',');
}

// `key: K, disps: &[(a, b), ...],`: the head both kinds share.
template <class Sink>
void key_and_disps(Sink& out, const generator::HashState& state) {
  out.line_break();
  out.ident("key");
  out.punct(':');
  out.integer(state.key, "u64");
  out.punct(',');
  begin_slice_field(out, "disps");
  out.expect(state.disps.empty() ? 0 : 2 * state.disps.size() - 1);
  for (std::size_t i = 0; i < state.disps.size(); ++i) {
    if (i > 0) out.punct(',');
    if (i % kDispsPerLine == 0) out.line_break();
    out.open(Delimiter::Parenthesis);
    out.expect(3);
    out.integer(state.disps[i].first, "u32");
    out.punct(',');
    out.integer(state.disps[i].second, "u32");
    out.close();
  }
  end_slice_field(out);
}

template <class Sink>
void open_body(Sink& out, TypePaths paths, std::string_view type) {
  type_path(out, paths, type);
  out.open(Delimiter::Brace);
}

// The generator's slot map must name existing entries only, each once.
void check_slots(std::size_t entries, const generator::HashState& state) {
  std::vector<bool> placed(entries);
  for (std::size_t slot = 0; slot < state.map.size(); ++slot) {
    std::size_t index = state.map[slot];
    if (index >= entries) {
      throw shared::Panic("index out of bounds: the len is " + std::to_string(entries) + " but the index is " +
                          std::to_string(index));
    }
    if (placed[index]) {
      throw shared::Panic("broken hash state: entry " + std::to_string(index) + " is in two slots");
    }
    placed[index] = true;
  }
}

template <class Sink>
void map_body(Sink& out, TypePaths paths, const EntryList<Sink>& entries, const generator::HashState& state) {
  check_slots(entries.size(), state);
  open_body(out, paths, "Map");
  key_and_disps(out, state);
  begin_slice_field(out, "entries");
  entries.write(out, state.map);
  end_slice_field(out);
  out.close();
}

template <class Sink>
void ordered_map_body(Sink& out, TypePaths paths, const EntryList<Sink>& entries, const generator::HashState& state) {
  open_body(out, paths, "OrderedMap");
  key_and_disps(out, state);
  begin_slice_field(out, "idxs");
  out.expect(state.map.empty() ? 0 : 2 * state.map.size() - 1);
  for (std::size_t slot = 0; slot < state.map.size(); ++slot) {
    if (slot > 0) out.punct(',');
    if (slot % kIdxsPerLine == 0) out.line_break();
    out.integer(state.map[slot], "usize");
  }
  end_slice_field(out);
  begin_slice_field(out, "entries");
  entries.write(out, std::nullopt);
  end_slice_field(out);
  out.close();
}

}  // namespace

void TokenEntries::write_guard(TokenSink& out, const WidthGuard& guard) const {
  const Entry& entry = entries_[guard.index];
  for (const unsigned bits : guard.narrower()) {
    const MacroError error = MacroError::spanning(entry.key.expression, guard.message(entry.key.constant, bits));
    const Span at = error.messages[0].start;
    TokenBuilder condition(at);
    condition.ident("target_pointer_width").punct('=').string(std::to_string(bits));
    TokenBuilder attribute(at);
    attribute.ident("cfg").group(Delimiter::Parenthesis, condition.take());
    TokenBuilder tokens(at);
    tokens.punct('#').group(Delimiter::Bracket, attribute.take());
    for (TokenTree& tree : compile_errors(error)) tokens.append(std::move(tree));
    out.append(tokens.take());
  }
}

template <class Sink>
void emit_table(std::type_identity_t<Sink>& out, EmitterKind kind, std::string_view wrapper,
                const EntryList<Sink>& entries, const generator::HashState& state, TypePaths paths) {
  // The macros run on the machine that builds and cannot see the target. A
  // usize or isize key is hashed at 64 bits; on a target whose pointer
  // width cannot hold it, the compiler would truncate its literal (where
  // overflowing_literals is allowed) and the entry would never be found.
  // Such a table carries a compile error for those targets; on the others,
  // and in every table whose keys fit, nothing is added.
  const std::optional<WidthGuard> guard =
      width_guard(entries.size(), [&](std::size_t i) -> const ParsedKey& { return entries.key(i); });
  if (guard) {
    out.open(Delimiter::Brace);
    entries.write_guard(out, *guard);
    out.line_break();
  }
  if (!wrapper.empty()) {
    // `zelk::Set { map:`, closed after the map expression.
    type_path(out, paths, wrapper);
    out.open(Delimiter::Brace);
    out.ident("map");
    out.punct(':');
  }
  if (kind == EmitterKind::Map) {
    map_body(out, paths, entries, state);
  } else {
    ordered_map_body(out, paths, entries, state);
  }
  if (!wrapper.empty()) out.close();
  if (guard) out.close();
}

template void emit_table<TokenSink>(TokenSink&, EmitterKind, std::string_view, const EntryList<TokenSink>&,
                                    const generator::HashState&, TypePaths);
template void emit_table<TextSink>(TextSink&, EmitterKind, std::string_view, const EntryList<TextSink>&,
                                   const generator::HashState&, TypePaths);

void emit_map(TokenSink& out, std::span<const Entry> entries, const generator::HashState& state) {
  emit_table<TokenSink>(out, EmitterKind::Map, {}, TokenEntries(entries), state);
}

void emit_ordered_map(TokenSink& out, std::span<const Entry> entries, const generator::HashState& state) {
  emit_table<TokenSink>(out, EmitterKind::OrderedMap, {}, TokenEntries(entries), state);
}

TokenStream build_map(std::span<const Entry> entries, generator::HashState state, Span call_site) {
  StreamSink out(call_site);
  emit_map(out, entries, state);
  return out.take();
}

TokenStream build_ordered_map(std::span<const Entry> entries, generator::HashState state, Span call_site) {
  StreamSink out(call_site);
  emit_ordered_map(out, entries, state);
  return out.take();
}

TokenStream compile_errors(const MacroError& error) {
  TokenStream out;
  for (const ErrorMessage& message : error.messages) {
    TokenBuilder at_start(message.start);
    at_start.path_separator().ident("core").path_separator().ident("compile_error").punct('!');
    TokenBuilder at_end(message.end);
    at_end.string(message.text);
    // The braces, not only the text, belong at the end span.
    at_start.append(TokenTree::group(Delimiter::Brace, at_end.take(), message.end));
    for (TokenTree& tree : at_start.stream()) out.push_back(std::move(tree));
  }
  return out;
}

}  // namespace zelk::macros
