# Installing and packaging.
#   cmake --install BUILD --prefix P   puts the program into P/bin, for either
#                                      build
#   cpack (Windows build)              the release ZIP, see tools/package: one
#                                      folder formsplit-VERSION-win64/ with the
#                                      program, its Hungarian guide, an example
#                                      batch script, LICENSE, the third-party
#                                      notices and a README.md for the people
#                                      who unpack it
install(TARGETS formsplit RUNTIME DESTINATION bin)

if(NOT WIN32)
  return()
endif()

# The icon is drawn by a script in the sources at build time, so the
# repository holds no image of unknown origin; the same script gives the same
# bytes on every machine (tools/windows/build-msi runs it too, for the MSI).
find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)
set(FORMSPLIT_ICON ${CMAKE_CURRENT_BINARY_DIR}/formsplit.ico)
set(icon_script ${PROJECT_SOURCE_DIR}/packaging/windows/formsplit-icon.py)
add_custom_command(OUTPUT ${FORMSPLIT_ICON}
  COMMAND Python3::Interpreter ${icon_script} ${FORMSPLIT_ICON}
  DEPENDS ${icon_script}
  COMMENT "Drawing formsplit.ico")

# The version resource, the icon and the application manifest, compiled in
# by windres. They are a library of their own so that the C++ warning
# options never reach windres.
enable_language(RC)
set(FORMSPLIT_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/formsplit.exe.manifest)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/formsplit.rc.in formsplit.rc @ONLY)
add_library(formsplit_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/formsplit.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/formsplit.rc PROPERTIES
  OBJECT_DEPENDS "${FORMSPLIT_MANIFEST};${FORMSPLIT_ICON}")
target_sources(formsplit PRIVATE $<TARGET_OBJECTS:formsplit_resources>)

# The linker's map tells which parts of the toolchain's libraries went into
# the program; THIRD-PARTY-NOTICES.txt is written from it, with the notices of
# the Debian packages that built it (tools/windows/third-party-notices).
set(FORMSPLIT_LINK_MAP ${CMAKE_CURRENT_BINARY_DIR}/formsplit.map)
target_link_options(formsplit PRIVATE LINKER:-Map=${FORMSPLIT_LINK_MAP})
set(notices ${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
add_custom_command(OUTPUT ${notices}
  COMMAND ${PROJECT_SOURCE_DIR}/tools/windows/third-party-notices
    ${PROJECT_VERSION} ${FORMSPLIT_LINK_MAP} ${notices}
  DEPENDS formsplit
    ${PROJECT_SOURCE_DIR}/tools/windows/third-party-notices
    ${PROJECT_SOURCE_DIR}/tools/windows/linked-runtime
    ${PROJECT_SOURCE_DIR}/tools/windows/formsplit_release/linked_runtime.py
    ${PROJECT_SOURCE_DIR}/tools/windows/runtime-components.tsv
  VERBATIM)
add_custom_target(formsplit_notices ALL DEPENDS ${notices})

# The release package holds the component "release" only, laid out flat. Its
# README.md is written for the people who unpack it, not the developers'. The
# texts in it take the version from project(); the guide also names the
# Start-menu shortcut that a batch is dropped onto.
set(FORMSPLIT_DROP_SHORTCUT "formsplit - húzza ide az XML-köteget")
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.release.md.in README.md @ONLY)
# The guide's source names, above each passage that quotes the console, the
# situation the end-to-end suite proves it in (tools/doc-situations); the
# person reading OLVASSEL.txt never sees those lines.
set(guide_source ${PROJECT_SOURCE_DIR}/packaging/windows/OLVASSEL.txt.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${guide_source})
file(READ ${guide_source} guide)
string(REGEX REPLACE "(^|\n)@@[^\n]*" "" guide "${guide}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/OLVASSEL.txt.without-situations "${guide}")
configure_file(${CMAKE_CURRENT_BINARY_DIR}/OLVASSEL.txt.without-situations OLVASSEL.txt @ONLY
               NEWLINE_STYLE CRLF)
set(release_files
  ${CMAKE_CURRENT_BINARY_DIR}/OLVASSEL.txt
  ${PROJECT_SOURCE_DIR}/packaging/windows/pelda.cmd
  ${PROJECT_SOURCE_DIR}/LICENSE
  ${notices}
  ${CMAKE_CURRENT_BINARY_DIR}/README.md)
install(TARGETS formsplit RUNTIME DESTINATION . COMPONENT release EXCLUDE_FROM_ALL)
install(FILES ${release_files} DESTINATION . COMPONENT release EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME formsplit)
set(CPACK_PACKAGE_FILE_NAME formsplit-${PROJECT_VERSION}-win64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL release)
set(CPACK_ARCHIVE_RELEASE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
