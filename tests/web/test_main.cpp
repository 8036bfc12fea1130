// The browser's test executable: GoogleTest's output goes to the page's console, and the
// status to the page, where run_in_chromium.mjs waits for it.
#include <emscripten.h>
#include <gtest/gtest.h>

namespace {

EM_JS(void, bingo_test_finished, (int status), { globalThis.bingoTestStatus = status; });

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  bingo_test_finished(status);
  return status;
}
