#pragma once

// Every form of nesting that a value can take, for the tests of the limit and
// the measure of the stack it takes (bench/nesting_stack.cpp). A form gives
// the value nested `units` times; a unit of it counts `levels` levels.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::test_support {

// `open` `units` times, `core`, then `close` as many times.
inline std::string nest(std::string_view open, std::size_t units, std::string_view core, std::string_view close) {
  std::string s;
  s.reserve((open.size() + close.size()) * units + core.size());
  for (std::size_t i = 0; i < units; ++i) s += open;
  s += core;
  for (std::size_t i = 0; i < units; ++i) s += close;
  return s;
}

struct NestingForm {
  const char* name;
  // The unit's opening and closing text and the innermost value; around
  // them, what holds a nested type or pattern (`x as ` before a type), which
  // takes one level of its own.
  std::string_view open, core, close, prefix = {}, suffix = {};
  std::size_t levels = 1;

  // The value nested `levels_deep` levels, in whole units.
  std::string value(std::size_t levels_deep) const {
    const std::size_t held = prefix.empty() ? 0 : 1;
    std::string s(prefix);
    s += nest(open, (levels_deep - held) / levels, core, close);
    s += suffix;
    return s;
  }
};

inline const std::vector<NestingForm>& nesting_forms() {
  static const std::vector<NestingForm> forms = {
      // Delimited groups and the expressions they make.
      {"parentheses", "(", "1", ")"},
      {"tuples", "(", "1", ",)"},
      {"arrays", "[", "1", "]"},
      {"repeated arrays", "[", "1", "; 2]"},
      {"blocks", "{", "1", "}"},
      {"statements", "{ a; let _ = ", "1", "; }"},
      {"unsafe blocks", "unsafe { ", "1", " }"},
      {"const blocks", "const { ", "1", " }"},
      {"labelled blocks", "'a: { ", "1", " }"},
      {"calls", "f(", "1", ")"},
      {"method calls", "x.f(", "1", ")"},
      {"indexing", "x[", "1", "]"},
      {"struct literals", "S { a: ", "1", " }"},
      // Control flow.
      {"matches", "match x { _ => ", "1", " }"},
      {"match scrutinees", "match ", "x", " { _ => 1 }"},
      {"match guards", "match x { _ if ", "a", " => 1 }"},
      {"if branches", "if a { ", "1", " } else { 2 }"},
      {"else branches", "if a { 1 } else { ", "2", " }"},
      {"else if chains", "if a {} else ", "{}", ""},
      {"if let", "if let x = ", "a", " {}", "", "", 2},
      {"loops", "loop { ", "1", " }"},
      {"loops breaking with a value", "loop { break ", "1", " }", "", "", 2},
      {"while loops", "while a { ", "1", " }"},
      {"while conditions", "while ", "a", " {}"},
      {"for loops", "for x in y { ", "1", " }"},
      {"closures", "|x| ", "x", ""},
      {"closures with a return type", "|| -> u8 { ", "1", " }"},
      {"async blocks", "async move { ", "1", " }"},
      // Operators.
      {"unary minus", "- ", "1", ""},
      {"not", "!", "x", ""},
      {"dereference", "*", "x", ""},
      {"references", "&mut ", "x", ""},
      {"raw references", "&raw const ", "x", ""},
      {"prefix ranges", ".. ", "x", ""},
      {"assignments", "a = ", "b", ""},
      {"right operands in parentheses", "1 + (", "1", ")", "", "", 2},
      {"returns", "return ", "1", ""},
      // Types, after `x as`.
      {"generic types", "Vec<", "u8", ">", "x as "},
      {"turbofish", "Vec<", "u8", ">", "f::<", ">()"},
      {"reference types", "&", "u8", "", "x as "},
      {"tuple types", "(", "u8", ",)", "x as "},
      {"slice types", "[", "u8", "]", "x as "},
      {"function pointer types", "fn() -> ", "u8", "", "x as "},
      {"bounds in arguments", "A<Item: ", "B", ">", "x as "},
      {"parenthesised bounds", "(", "A", ")", "x as dyn "},
      // Patterns, in a closure's parameters.
      {"tuple patterns", "(", "x", ",)", "|", "| x"},
      {"reference patterns", "&", "x", "", "|", "| x"},
      {"slice patterns", "[", "x", "]", "|", "| x"},
  };
  return forms;
}

}  // namespace zelk::test_support
