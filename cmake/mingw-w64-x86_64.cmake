# Cross-building the Windows program with Debian's mingw-w64 (g++-mingw-w64-x86-64).
# The posix-threads flavour of the compiler: std::thread and std::mutex need it, and
# with -static its thread library goes into the executable too.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A player copies one .exe: the C and C++ run-time and the thread library are linked
# in, so it needs no DLL besides Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Release builds carry no symbols: the player gets a smaller file.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# The linker would write the time of the link into the executable's header (and the
# checksum over it), and no two builds would be the same: given SOURCE_DATE_EPOCH, the
# sources' date (scripts/build-windows gives the last commit's), it writes that instead.
# The date goes into the link command itself, so a relink by hand keeps it and a new date
# relinks. Without one, the date is 0, which stands for none.
set(BINGO_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}" CACHE STRING
    "the date the executables carry, in seconds since 1970 (empty: none)")
if(BINGO_SOURCE_DATE_EPOCH)
  set(CMAKE_CXX_LINKER_LAUNCHER env SOURCE_DATE_EPOCH=${BINGO_SOURCE_DATE_EPOCH})
else()
  set(CMAKE_CXX_LINKER_LAUNCHER env SOURCE_DATE_EPOCH=0)
endif()
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_CXX_LINKER_LAUNCHER})

# Tests and tools built for Windows run here under wine, in a prefix of their own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
