#pragma once
#include <cstdint>

namespace platform {

// The program's one pseudo-random sequence.
void Randomize();  // seeds from the clock, unless a seed is fixed
// From now on Randomize() seeds with `seed` instead of the clock: tests and tools
// replay a run this way.
void FixSeed(std::uint64_t seed);
void RandSeed(std::uint64_t seed);  // a fixed seed, for tests and tools
// A uniform integer 0 .. n-1 (n >= 1).
int Random(int n);

}  // namespace platform
