#pragma once
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzing {

// A directory of this process for the files a target writes, removed at exit. It lies
// in the temporary directory (TMPDIR): every record file write syncs to disk, so a
// memory file system there makes a run many times faster.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string name = (std::filesystem::temp_directory_path() / "bingo-fuzz-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    return name;
  }();
  static const bool cleanup = [] {
    return std::atexit([] {
             std::error_code ignored;
             std::filesystem::remove_all(dir, ignored);
           }) == 0;
  }();
  (void)cleanup;
  return dir;
}

}  // namespace fuzzing
