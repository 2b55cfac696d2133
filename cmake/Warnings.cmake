# Compiler settings shared by every target, as interface targets that a
# target links to take them on.
#   formsplit::warnings   the warnings the code is kept free of; errors only
#                         with FORMSPLIT_WERROR, which the test command and CI
#                         turn on, so that a newer compiler's new warning never
#                         stops a user's build.
#   formsplit::sanitizers AddressSanitizer and UndefinedBehaviorSanitizer with
#                         FORMSPLIT_SANITIZE or FORMSPLIT_FUZZ, and libFuzzer's
#                         coverage with FORMSPLIT_FUZZ; nothing otherwise.
add_library(formsplit_warnings INTERFACE)
add_library(formsplit::warnings ALIAS formsplit_warnings)
target_compile_options(formsplit_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  $<$<BOOL:${FORMSPLIT_WERROR}>:-Werror>)

add_library(formsplit_sanitizers INTERFACE)
add_library(formsplit::sanitizers ALIAS formsplit_sanitizers)
if(FORMSPLIT_SANITIZE OR FORMSPLIT_FUZZ)
  target_compile_options(formsplit_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(formsplit_sanitizers INTERFACE -fsanitize=address,undefined)
  # GCC's flow analysis sees through the sanitizers' checks badly and warns
  # of uninitialized values that are not (in std::regex, for one).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(formsplit_sanitizers INTERFACE -Wno-maybe-uninitialized)
  endif()
endif()
if(FORMSPLIT_FUZZ)
  target_compile_options(formsplit_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Every target of the project's own takes both.
function(formsplit_settings target)
  target_link_libraries(${target} PRIVATE formsplit::warnings formsplit::sanitizers)
endfunction()
