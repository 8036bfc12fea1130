// bingo-script [--dir DIR] [--seed N] [FILE]: the game driven by a script.
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>

#include "platform/system/process.h"
#include "script_runner.h"

int main(int argc, char** argv) {
  platform::PrepareProcessForFiles();
  bingoscript::Options options;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
      options.dir = argv[++i];
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      const char* s = argv[++i];
      std::uint64_t seed = 0;
      auto [p, ec] = std::from_chars(s, s + std::strlen(s), seed);
      if (ec != std::errc() || *p != '\0') {
        std::cerr << "bingo-script: --seed needs a whole number\n";
        return 2;
      }
      options.seed = seed;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::cerr << "usage: bingo-script [--dir DIR] [--seed N] [FILE]\n";
      return 2;
    } else if (!file) {
      file = argv[i];
    } else {
      std::cerr << "usage: bingo-script [--dir DIR] [--seed N] [FILE]\n";
      return 2;
    }
  }
  if (file) {
    std::ifstream in(file);
    if (!in) {
      std::cerr << "bingo-script: cannot read " << file << "\n";
      return 2;
    }
    return bingoscript::Run(options, in, std::cout, std::cerr);
  }
  return bingoscript::Run(options, std::cin, std::cout, std::cerr);
}
