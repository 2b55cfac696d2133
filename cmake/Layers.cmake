# The code's layers, one folder of src/ and one static library each, linking
# only to the layers below it:
#   app        main.cpp and the run: the one place that knows both subsystems
#   splitting  the cut of a batch into form files and a list file
#   handoff    the hand-off to the host: finding it, the notice, the wait
#   platform   the operating system's services: files, console, command line,
#              standard output, registry, processes
#   report     the error report every failure ends in
# splitting and handoff sit side by side: neither includes the other.
# Includes are rooted at src/. formsplit_layer checks, every time the files of
# its folder change, that they include only their own folder and the folders
# of the layers it uses (with their subfolders); an include against the
# direction fails the build.

set(FORMSPLIT_INCLUDE_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)

# formsplit_layer(FOLDER [USES lower-folder...] SOURCES file...)
# Makes the library formsplit_FOLDER from the SOURCES in src/FOLDER/, together
# with every source of its subfolder for this platform (src/FOLDER/posix/ or
# src/FOLDER/win32/): the helpers that only that platform's services share.
# USES names the lower layers by their folders; the library links to theirs.
function(formsplit_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "USES;SOURCES")
  set(dir ${PROJECT_SOURCE_DIR}/src/${folder})
  list(TRANSFORM layer_SOURCES PREPEND ${dir}/)
  file(GLOB platform_helpers CONFIGURE_DEPENDS ${dir}/${PLATFORM}/*.cpp)
  set(name formsplit_${folder})
  add_library(${name} STATIC ${layer_SOURCES} ${platform_helpers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  list(TRANSFORM layer_USES PREPEND formsplit_ OUTPUT_VARIABLE lower_libraries)
  target_link_libraries(${name} PUBLIC ${lower_libraries})
  formsplit_settings(${name})

  # Every file of the folder and its subfolders, the other platforms' too.
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.includes-checked)
  string(REPLACE ";" "," allowed "${folder};${layer_USES}")
  string(REPLACE ";" "," files "${checked}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${folder} -DALLOWED=${allowed} -DFILES=${files}
            -DSTAMP=${stamp} -P ${FORMSPLIT_INCLUDE_CHECK}
    DEPENDS ${checked} ${FORMSPLIT_INCLUDE_CHECK}
    COMMENT "Checking the includes of ${folder}" VERBATIM)
  add_custom_target(${name}_includes DEPENDS ${stamp})
  add_dependencies(${name} ${name}_includes)
endfunction()
