// bingo-script [--dir DIR | --per-user] [--seed N] [FILE | -]: the game driven by a script.
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/system/process.h"
#include "script_runner.h"

namespace {

constexpr const char* kUsage =
    "usage: bingo-script [--dir DIR | --per-user] [--seed N] [FILE | -]\n"
    "Runs the game with its input read from FILE, or from standard input when FILE is\n"
    "- or not given, and prints what a player would see. The record file and the game\n"
    "log go to DIR (default: the current directory), which must exist, or with\n"
    "--per-user where an installed copy keeps them, in the player's data folder.\n"
    "--seed N replaces the clock's seed, so a script replays the same game. The\n"
    "script's lines are described in docs/bingo-script.md.\n";

// Prints the problem and then the usage text to standard error; the returned 2 becomes main's exit
// status for every argument error.
int Usage(const std::string& problem) {
  std::cerr << "bingo-script: " << problem << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareProcessForFiles();
  bingoscript::Options options;
  const char* file = nullptr;
  bool dirGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Tells --dir and --seed whether a following argument exists for them to consume by advancing
    // i.
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--dir") {
      if (!hasValue) return Usage("--dir needs a directory");
      options.dir = argv[++i];
      dirGiven = true;
    } else if (arg == "--per-user") {
      options.per_user = true;
    } else if (arg == "--seed") {
      if (!hasValue) return Usage("--seed needs a whole number");
      const char* s = argv[++i];
      std::uint64_t seed = 0;
      auto [p, ec] = std::from_chars(s, s + std::strlen(s), seed);
      // from_chars must consume the whole argument: "12x" leaves p at 'x', an empty value leaves p
      // at s, and a number beyond 64 bits sets ec, so each is refused.
      if (ec != std::errc() || *p != '\0' || p == s) return Usage("--seed needs a whole number");
      options.seed = seed;
    } else if (arg != "-" && arg.rfind('-', 0) == 0) {
      return Usage("unknown option " + arg);
    } else if (!file) {
      file = argv[i];
    } else {
      return Usage("one script at most");
    }
  }
  // Checked after the loop, so the conflict is caught in either order.
  if (options.per_user && dirGiven) return Usage("--dir and --per-user exclude each other");
  // Everything is checked before the game starts: a script must not play into a
  // directory that is not there.
  std::error_code ec;
  // The error_code overload reports a failing path as not a directory instead of throwing; with
  // --per-user the default "." is what gets checked.
  if (!std::filesystem::is_directory(options.dir, ec)) {
    std::cerr << "bingo-script: no such directory: " << options.dir << "\n";
    return 2;
  }
  // "-" reads standard input just as no file does; only a named file is opened, and its stream
  // outlives Run.
  if (file && std::strcmp(file, "-") != 0) {
    std::ifstream in(file);
    if (!in) {
      std::cerr << "bingo-script: cannot read " << file << "\n";
      return 2;
    }
    return bingoscript::Run(options, in, std::cout, std::cerr);
  }
  return bingoscript::Run(options, std::cin, std::cout, std::cerr);
}
