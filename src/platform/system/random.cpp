#include "platform/system/random.h"

#include <chrono>
#include <optional>
#include <random>
#include <stdexcept>

namespace platform {
namespace {

std::mt19937_64& Engine() {
  static std::mt19937_64 engine{0x5eed};
  return engine;
}

std::optional<std::uint64_t>& FixedSeed() {
  static std::optional<std::uint64_t> seed;
  return seed;
}

}  // namespace

void FixSeed(std::uint64_t seed) { FixedSeed() = seed; }

void Randomize() {
  if (FixedSeed()) return RandSeed(*FixedSeed());
  auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  RandSeed(static_cast<std::uint64_t>(now));
}

void RandSeed(std::uint64_t seed) { Engine().seed(seed); }

int Random(int n) {
  if (n < 1) throw std::invalid_argument("Random: n must be at least 1");
  // Rejection keeps every value equally likely; written out so that a seed gives the
  // same sequence with any standard library.
  const std::uint64_t range = static_cast<std::uint64_t>(n);
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  std::uint64_t x;
  do {
    x = Engine()();
  } while (x >= limit);
  return static_cast<int>(x % range);
}

}  // namespace platform
