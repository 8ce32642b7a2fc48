// Fixed-capacity 1-based array with checked access: channels 1..40, lines 1..50,
// standards 1..1000 and phases are 1-based throughout the program.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace korvant {

// The failure of a checked subscript, kept out of line so that the check itself stays a
// compare and a branch in the inner loops of the physics.
[[noreturn]] [[gnu::cold]] [[gnu::noinline]] inline void Array1OutOfRange(std::size_t i,
                                                                          std::size_t n) {
  throw std::out_of_range("Subscript out of range (" + std::to_string(i) + " not in 1.." +
                          std::to_string(n) + ")");
}

// Subscript of a 1-based channel, row or standard counter held in an int.
inline std::size_t idx(int i) {
  return static_cast<std::size_t>(i);
}

template <class T, std::size_t N>
class Array1 {
 public:
  static constexpr std::size_t capacity = N;

  T& operator[](std::size_t i) { return data_[index(i)]; }
  const T& operator[](std::size_t i) const { return data_[index(i)]; }
  T& at(std::size_t i) { return data_[index(i)]; }
  const T& at(std::size_t i) const { return data_[index(i)]; }

  void fill(const T& value) { data_.fill(value); }
  static constexpr std::size_t size() { return N; }

  // Iteration over all N entries (1..N).
  auto begin() { return data_.begin(); }
  auto end() { return data_.end(); }
  auto begin() const { return data_.begin(); }
  auto end() const { return data_.end(); }

  bool operator==(const Array1&) const = default;

 private:
  static std::size_t index(std::size_t i) {
    if (i < 1 || i > N) [[unlikely]]
      Array1OutOfRange(i, N);
    return i - 1;
  }
  std::array<T, N> data_{};
};

}  // namespace korvant
