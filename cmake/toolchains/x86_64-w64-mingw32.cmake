# Cross-builds formsplit.exe for 64-bit Windows with Debian's mingw-w64
# (package g++-mingw-w64-x86-64-posix): the compiler and where it finds its
# libraries, nothing else. The project's own CMake links the program
# statically and runs the test programs under Wine.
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

