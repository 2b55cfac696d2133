# Cross-builds formsplit.exe for 64-bit Windows with Debian's mingw-w64
# (package g++-mingw-w64-x86-64-posix) and runs the test programs under Wine.
#   cmake -S . -B build-windows --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FORMSPLIT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FORMSPLIT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FORMSPLIT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${FORMSPLIT_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${FORMSPLIT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The program must run on a Windows machine that has none of mingw's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian keeps the loader off the PATH. Test programs run in a Wine prefix of
# the build's own, so a run neither needs nor touches the user's ~/.wine.
set(FORMSPLIT_WINE /usr/lib/wine/wine64 CACHE FILEPATH "The Wine loader for 64-bit programs")
set(FORMSPLIT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The Wine prefix of the test runs")
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${FORMSPLIT_WINEPREFIX} WINEDEBUG=-all ${FORMSPLIT_WINE})

# A release build is stripped: the user's machine has no use for symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
