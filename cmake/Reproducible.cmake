# The Windows program is built reproducibly: two builds of one commit, in any
# two folders at any two times, give the same bytes (see
# packaging/windows/README.md). Neither the folders nor the clock may reach
# the program:
# - the compiler writes paths into __FILE__ and debug information; they are
#   made relative to the source and build folders (the build folder comes
#   last, as it may lie inside the source folder and the last match wins);
# - GNU ld stamps the link time into the PE header unless told not to.
# The time stamps that remain (the ZIP's and the MSI's) come from
# SOURCE_DATE_EPOCH, which tools/package sets from the commit's date.
if(NOT WIN32)
  return()
endif()

# The compilers' option only: windres takes no such option.
add_compile_options(
  $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>
  $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>)
if(MINGW)
  add_link_options(LINKER:--no-insert-timestamp)
endif()
