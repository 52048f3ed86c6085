#pragma once

// User errors as values: a MacroError travels up unchanged to the entry
// point, which alone turns it into compile_error! tokens.

#include <cassert>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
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
// another type is named. Its own storage rather than std::variant's: every
// step of the reading returns one, and the variant's special members and
// visitation tables, instantiated for each, were a large part of the core's
// compile.
template <class T, class E = MacroError>
class [[nodiscard]] Result {
  // A move assignment destroys the held contents before it moves the new
  // ones in: a move that threw would leave a destroyed object marked as
  // held, and the destructor would destroy it again.
  static_assert(std::is_nothrow_move_constructible_v<T>, "a Result's value must move without throwing");
  static_assert(std::is_nothrow_move_constructible_v<E>, "a Result's error must move without throwing");
  static constexpr bool kCopyable = std::is_copy_constructible_v<T> && std::is_copy_constructible_v<E>;

 public:
  Result(T value) : value_(std::move(value)), ok_(true) {}
  Result(E error) : error_(std::move(error)), ok_(false) {}
  Result(const Result& other) requires kCopyable : ok_(other.ok_) {
    if (ok_) {
      ::new (static_cast<void*>(&value_)) T(other.value_);
    } else {
      ::new (static_cast<void*>(&error_)) E(other.error_);
    }
  }
  Result(Result&& other) noexcept : ok_(other.ok_) {
    if (ok_) {
      ::new (static_cast<void*>(&value_)) T(std::move(other.value_));
    } else {
      ::new (static_cast<void*>(&error_)) E(std::move(other.error_));
    }
  }
  // Assignment builds the new contents first, so that a copy that throws
  // leaves this one as it was.
  Result& operator=(const Result& other) requires kCopyable {
    if (this != &other) {
      Result copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  Result& operator=(Result&& other) noexcept {
    if (this != &other) {
      destroy();
      ok_ = other.ok_;
      if (ok_) {
        ::new (static_cast<void*>(&value_)) T(std::move(other.value_));
      } else {
        ::new (static_cast<void*>(&error_)) E(std::move(other.error_));
      }
    }
    return *this;
  }
  ~Result() { destroy(); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return value_;
  }
  const T& value() const& {
    assert(ok());
    return value_;
  }
  T&& value() && {
    assert(ok());
    return std::move(value_);
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & {
    assert(!ok());
    return error_;
  }
  const E& error() const& {
    assert(!ok());
    return error_;
  }
  E&& error() && {
    assert(!ok());
    return std::move(error_);
  }

 private:
  void destroy() noexcept {
    if (ok_) {
      value_.~T();
    } else {
      error_.~E();
    }
  }

  union {
    T value_;
    E error_;
  };
  bool ok_;
};

// Success or a MacroError, for steps that produce nothing else.
struct Unit {};
using Status = Result<Unit>;
inline Status success() { return Unit{}; }

}  // namespace zelk::macros
