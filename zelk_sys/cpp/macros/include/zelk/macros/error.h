#pragma once

// User errors as values: a MacroError travels up unchanged to the entry
// point, which alone turns it into compile_error! tokens.

#include <cassert>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zelk/macros/token.h"

namespace zelk::macros {

struct Expr;

struct ErrorMessage {
  std::string text;
  Span start;
  Span end;
};

struct MacroError {
  std::vector<ErrorMessage> messages;

  // One message whose start and end are the same span.
  static MacroError at(Span span, std::string text) { return MacroError{{ErrorMessage{std::move(text), span, span}}}; }
  // One message over an expression: from its first token to its last.
  static MacroError spanning(const Expr& expr, std::string text);
};

// A value or an error: a MacroError, the user errors of a macro call, unless
// another type is named.
template <class T, class E = MacroError>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(v_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(v_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(v_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & {
    assert(!ok());
    return std::get<1>(v_);
  }
  const E& error() const& {
    assert(!ok());
    return std::get<1>(v_);
  }
  E&& error() && {
    assert(!ok());
    return std::get<1>(std::move(v_));
  }

 private:
  std::variant<T, E> v_;
};

// Success or a MacroError, for steps that produce nothing else.
struct Unit {};
using Status = Result<Unit>;
inline Status success() { return Unit{}; }

}  // namespace zelk::macros
