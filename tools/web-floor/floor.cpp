// The floor the browser's game is measured against: a page that loads a WebAssembly
// module of the same toolchain and options, and does nothing but say it is ready.
#include <emscripten.h>

int main() {
  EM_ASM({ window.bingoFirstWait = performance.now(); });
  return 0;
}
