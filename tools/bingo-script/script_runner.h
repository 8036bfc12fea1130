#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

// Runs the real game with its input taken from a script, printing what a person would
// see: each dialog as it opens, each error box, each dump.
namespace bingoscript {

struct Options {
  std::string dir = ".";              // stands for the executable's directory
  bool per_user = false;              // the files where an installed copy keeps them instead
  std::optional<std::uint64_t> seed;  // replaces the clock seed
};

// Reads `in` one line at a time as lines arrive; writes the transcript to `out` and a
// script error to `err`. Returns the exit status: 0, or 1 after a script error.
int Run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace bingoscript
