# shellcheck shell=bash
# Sourced by the scripts: what several of them share.

# Stops the script with MESSAGE, named after the script.
#   fail MESSAGE...
fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# The version in the name CPack gives the Windows package: formsplit-1.2.3-win64
# (with or without its .zip or .msi) gives 1.2.3.
#   package_version NAME
package_version() {
  local version
  version=$(basename "$1")
  version=${version%.zip}
  version=${version%.msi}
  version=${version#formsplit-}
  echo "${version%-win64}"
}

# The clang++ that builds the fuzz target and the sanitizer build.
clang_compiler() {
  command -v clang++-14 || command -v clang++
}

# build-sanitize/: every target, the tests and the fuzz target among them,
# built by clang with AddressSanitizer and UBSan (and libFuzzer's coverage,
# which the fuzz target needs). tools/sanitize and tools/fuzz share it, so
# that one build serves both.
#   configure_sanitizer_build
configure_sanitizer_build() {
  cmake -S . -B build-sanitize -DCMAKE_CXX_COMPILER="$(clang_compiler)" -DFORMSPLIT_TESTS=ON \
    -DFORMSPLIT_SANITIZE=ON -DFORMSPLIT_FUZZ=ON -DFORMSPLIT_WERROR=ON
}

# build-windows/: formsplit.exe as it is released (a Release build, made
# reproducibly), which the Windows tests run and the package is made from, so
# that the tests try the very program that ships and it is compiled once.
# CMake reads a toolchain file only when it configures a build afresh, and
# warns on every later run that it was given one it did not use.
#   configure_windows_build [OPTION...]
windows_build=build-windows
configure_windows_build() {
  local toolchain=()
  [ -f "$windows_build/CMakeCache.txt" ] ||
    toolchain=(--toolchain cmake/toolchains/x86_64-w64-mingw32.cmake)
  cmake -S . -B "$windows_build" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DFORMSPLIT_WERROR=ON "$@"
}

# Stops the script unless clang and libFuzzer's library are there.
need_clang_and_libfuzzer() {
  need clang++ clang
  need_all
  need "$("$(clang_compiler)" -print-runtime-dir)/libclang_rt.fuzzer-x86_64.a" libclang-rt-14-dev
  need_all
}
