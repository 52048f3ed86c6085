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

// read() gives the entries, or a failure (tested as a bool, false when the
// entries could not be read) that fail() takes and that ends the run. The
// entries, hashed as their keys, are searched for a hash state, and
// emit(entries, state) writes the table. Exceptions pass through.
template <class Read, class Fail, class Emit>
void run_pipeline(Read&& read, Fail&& fail, Emit&& emit, PipelineHook* hook = nullptr) {
  auto entries = std::forward<Read>(read)();
  if (!entries) {
    std::forward<Fail>(fail)(std::move(entries));
    return;
  }
  if (hook != nullptr) hook->read(entries->size());
  const generator::HashState state = generator::generate_hash(std::as_const(*entries));
  if (hook != nullptr) hook->searched(state);
  std::forward<Emit>(emit)(std::as_const(*entries), state);
  if (hook != nullptr) hook->emitted();
}

}  // namespace zelk::macros
