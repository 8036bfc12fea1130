# Building the browser's game with Debian's emscripten: the same sources compiled to
# WebAssembly. Exceptions are the game's errors, so every unit and the link catch them.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
# Tests and tools built for the browser run here under node.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/node-run)
