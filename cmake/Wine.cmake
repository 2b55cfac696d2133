# The cross-built test programs run under Wine (package wine64). Debian keeps
# the loader off the PATH. Test programs run in a Wine prefix of the build's
# own, so a run neither needs nor touches the user's ~/.wine, through a
# launcher that tells a start Wine failed from a test that failed.
set(FORMSPLIT_WINE /usr/lib/wine/wine64 CACHE FILEPATH "The Wine loader for 64-bit programs")
set(FORMSPLIT_WINESERVER /usr/lib/wine/wineserver64 CACHE FILEPATH "Wine's server for 64-bit programs")
set(FORMSPLIT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The Wine prefix of the test runs")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/windows/run-under-wine ${FORMSPLIT_WINE}
                                   ${FORMSPLIT_WINEPREFIX})
