# Writes OUT with the build's commit for --version: ZB_BUILD_ID from the environment (a package
# built from a tarball), else git's, else "unknown". The file is only rewritten when the commit
# changes, so a build without changes recompiles nothing.
set(id "$ENV{ZB_BUILD_ID}")
if(id STREQUAL "")
  execute_process(COMMAND git -C "${SOURCE}" describe --always --dirty --abbrev=12
                  OUTPUT_VARIABLE id OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR id STREQUAL "")
    set(id "unknown")
  endif()
endif()
string(REGEX REPLACE "[^A-Za-z0-9._+-]" "" id "${id}")
set(text "#define ZB_BUILD_ID \"${id}\"\n")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
