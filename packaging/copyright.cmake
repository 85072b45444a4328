# Writes the Debian package's copyright file: the repository's own file list (.reuse/dep5, in
# the same machine-readable format), then the full text of each licence it names, from
# LICENSES/, as the format's stand-alone licence paragraphs.
# Usage: cmake -DSOURCE_DIR=... -DOUTPUT=... -P copyright.cmake
file(READ ${SOURCE_DIR}/.reuse/dep5 list)
string(REGEX MATCHALL "\nLicense: [^\n]+" named "${list}")
set(licences)
foreach(line IN LISTS named)
  string(REGEX REPLACE "\nLicense: " "" licence "${line}")
  list(APPEND licences ${licence})
endforeach()
list(REMOVE_DUPLICATES licences)
string(STRIP "${list}" text)
foreach(licence IN LISTS licences)
  if(NOT EXISTS ${SOURCE_DIR}/LICENSES/${licence}.txt)
    message(FATAL_ERROR "LICENSES/${licence}.txt is missing")
  endif()
  file(READ ${SOURCE_DIR}/LICENSES/${licence}.txt body)
  # Each line indented by one space, an empty line written as " ." (two passes: blank lines
  # may follow each other).
  string(REGEX REPLACE "[ \t\r]+\n" "\n" body "${body}")
  string(STRIP "${body}" body)
  string(REPLACE "\n" "\n " body " ${body}")
  string(REPLACE "\n \n" "\n .\n" body "${body}")
  string(REPLACE "\n \n" "\n .\n" body "${body}")
  string(APPEND text "\n\nLicense: ${licence}\n${body}")
endforeach()
file(WRITE ${OUTPUT} "${text}\n")
