# The code's layers, each a static library that links only to the layers
# below it:
#   splitter/report    the error report every failure ends in
#   splitter/platform  the operating system's services: files, console,
#                      command line, standard output
#   handoff            the hand-off to the host: registry and processes
#   splitter           the splitting itself and the run driver, the one
#                      place that knows both subsystems
# Includes are rooted at src/. formsplit_layer checks, every time the
# files of its folder change, that they include only their own folder and the
# folders below; an include against the direction fails the build.

set(FORMSPLIT_INCLUDE_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)

# formsplit_layer(NAME FOLDER folder [USES lower-folder...] [LINKS lower-library...]
#                 SOURCES file...)
# USES names the folders its files may include from, LINKS the libraries of
# those layers.
function(formsplit_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "FOLDER" "USES;LINKS;SOURCES")
  add_library(${name} STATIC ${layer_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${layer_LINKS})
  formsplit_settings(${name})

  # Every file of the folder, the other platforms' included.
  file(GLOB checked CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer_FOLDER}/*.h
                                      ${PROJECT_SOURCE_DIR}/src/${layer_FOLDER}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.includes-checked)
  string(REPLACE ";" "," allowed "${layer_FOLDER};${layer_USES}")
  string(REPLACE ";" "," files "${checked}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${layer_FOLDER} -DALLOWED=${allowed} -DFILES=${files}
            -DSTAMP=${stamp} -P ${FORMSPLIT_INCLUDE_CHECK}
    DEPENDS ${checked} ${FORMSPLIT_INCLUDE_CHECK}
    COMMENT "Checking the includes of ${layer_FOLDER}" VERBATIM)
  add_custom_target(${name}_includes DEPENDS ${stamp})
  add_dependencies(${name} ${name}_includes)
endfunction()
