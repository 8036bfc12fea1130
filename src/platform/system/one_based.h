#pragma once
#include <array>
#include <stdexcept>
#include <string>

namespace platform {

// A fixed array indexed Lo..Hi, as the game's tables are numbered. Every access is
// checked: reading past the end of a ranking is a fault we want to hear about at once.
template <class T, int Lo, int Hi>
class TArray {
 public:
  static_assert(Hi >= Lo);
  static constexpr int Low = Lo;
  static constexpr int High = Hi;

  T& operator[](int i) { return items_[Slot(i)]; }
  const T& operator[](int i) const { return items_[Slot(i)]; }
  void Fill(const T& v) { items_.fill(v); }
  bool operator==(const TArray&) const = default;

 private:
  static std::size_t Slot(int i) {
    if (i < Lo || i > Hi)
      throw std::out_of_range("index " + std::to_string(i) + " outside " + std::to_string(Lo) +
                              ".." + std::to_string(Hi));
    return static_cast<std::size_t>(i - Lo);
  }
  std::array<T, Hi - Lo + 1> items_{};
};

}  // namespace platform
