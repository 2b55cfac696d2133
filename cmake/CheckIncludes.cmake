# cmake -DLAYER=folder -DALLOWED=folder,... -DFILES=file,... -DSTAMP=file -P CheckIncludes.cmake
# Fails when one of FILES includes a header of src/ outside the ALLOWED
# folders and their subfolders. A header's folder is all of its path but its
# name, so "platform/win32/handle.h" lies in platform/win32, within platform.
cmake_policy(VERSION 3.25)
string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" files "${FILES}")
set(wrong "")
foreach(file IN LISTS files)
  file(STRINGS ${file} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
    get_filename_component(folder "${header}" DIRECTORY)
    string(REGEX REPLACE "/.*" "" layer "${folder}")
    if(NOT layer IN_LIST allowed)
      string(APPEND wrong "\n  ${file}: ${header}")
    endif()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "${LAYER} may include only from ${ALLOWED}; these go against the layers:${wrong}")
endif()
file(TOUCH ${STAMP})
