#pragma once

namespace platform {

// Readies the process for its files; every program that writes them calls it first.
// A write beyond the user's file-size limit then fails with its error, which the program
// reports, instead of a signal ending the program half way through a line.
void PrepareProcessForFiles();

}  // namespace platform
