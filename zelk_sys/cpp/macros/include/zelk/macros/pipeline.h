#pragma once

// The steps every table goes through, in their one order: the entries are
// read (their keys evaluated and checked for duplicates), the hash state
// is searched, the table is emitted. The macros, the build-time tables and
// zelk-expand all run them through run_pipeline.

#include <cstddef>
#include <utility>

#include "zelk/generator/generate_hash.h"
#include "zelk/generator/hash_state.h"
#include "zelk/macros/search.h"

namespace zelk::macros {

// Told as each step ends, for a tool that times or counts them.
class PipelineHook {
 public:
  virtual void read(std::size_t /*entries*/) {}
  virtual void searched(const generator::HashState& /*state*/) {}
  virtual void emitted() {}

 protected:
  ~PipelineHook() = default;
};

// read() gives a Result (error.h) of the entries, or of the reason they
// could not be read, which fail(error) takes and which ends the run. The
// entries, hashed as their keys, are searched for a hash state; a search
// without one calls no_hash() and ends the run. emit(entries, state) writes
// the table. The search is under the hash `policy`. Exceptions pass through.
template <class Read, class Fail, class NoHash, class Emit>
void run_pipeline(Read&& read, Fail&& fail, NoHash&& no_hash, Emit&& emit, PipelineHook* hook = nullptr,
                  generator::HashPolicy policy = generator::HashPolicy::sip) {
  auto entries = std::forward<Read>(read)();
  if (!entries.ok()) {
    std::forward<Fail>(fail)(std::move(entries).error());
    return;
  }
  const auto& read_entries = std::as_const(entries).value();
  if (hook != nullptr) hook->read(read_entries.size());
  generator::SearchResult found = generator::search_hash(read_entries, policy);
  if (!found.found()) {
    std::forward<NoHash>(no_hash)();
    return;
  }
  const generator::HashState state = std::move(found).state();
  if (hook != nullptr) hook->searched(state);
  std::forward<Emit>(emit)(read_entries, state);
  if (hook != nullptr) hook->emitted();
}

}  // namespace zelk::macros
