#pragma once

// An array of a size fixed at run time, owned on the heap: what
// std::unique_ptr<T[]> would be, without <memory>, which every unit of the
// core that a user's build compiles would otherwise parse. Elements are
// default-initialised, so plain words are left unwritten: the loops that fill
// them write each before reading it.

#include <cstddef>
#include <utility>

namespace zelk::shared {

template <class T>
class HeapArray {
 public:
  HeapArray() = default;
  explicit HeapArray(std::size_t n) : data_(new T[n]) {}
  HeapArray(const HeapArray&) = delete;
  HeapArray& operator=(const HeapArray&) = delete;
  HeapArray(HeapArray&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
  HeapArray& operator=(HeapArray&& other) noexcept {
    if (this != &other) {
      delete[] data_;
      data_ = std::exchange(other.data_, nullptr);
    }
    return *this;
  }
  ~HeapArray() { delete[] data_; }

  // Another n elements in place of these; these stay if that allocation
  // fails.
  void reset(std::size_t n) {
    T* fresh = new T[n];
    delete[] data_;
    data_ = fresh;
  }

  T* get() const noexcept { return data_; }
  T& operator[](std::size_t i) const noexcept { return data_[i]; }

 private:
  T* data_ = nullptr;
};

}  // namespace zelk::shared
