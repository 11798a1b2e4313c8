# Writes the manual page of one program from its own help texts, so the two cannot drift apart.
# Usage: cmake -DHELP2MAN=… -DPROGRAM=<built executable> -DNAME=kor-cli -DVERSION=14.2
#              -DDESCRIPTION="…" -DINCLUDE=<extra sections .h2m> -DOUT=<page>.1.gz -P make_manpage.cmake
# For kor-cli every command's own help ("kor-cli COMMAND --help") becomes part of a COMMANDS section.
set(ENV{KOR_LANGUAGE} ENGLISH)
set(ENV{QT_QPA_PLATFORM} offscreen)
# A sanitizer build must not fail the build over a leak report of the libraries at exit.
set(ENV{ASAN_OPTIONS} detect_leaks=0)
get_filename_component(work "${OUT}" DIRECTORY)
set(include_file "${work}/${NAME}.h2m")
set(sections "")
if(EXISTS "${INCLUDE}")
  file(READ "${INCLUDE}" sections)
endif()

if(NAME STREQUAL "kor-cli")
  execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE overview RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed (${rc})")
  endif()
  string(APPEND sections "[COMMANDS]\n")
  string(REPLACE "\n" ";" lines "${overview}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([a-z][a-z-]*) ")
      set(command "${CMAKE_MATCH_1}")
      execute_process(COMMAND "${PROGRAM}" ${command} --help OUTPUT_VARIABLE usage ERROR_VARIABLE usage)
      # troff: a leading "." or "'" would start a request; "\" starts an escape.
      string(REPLACE "\\" "\\e" usage "${usage}")
      string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" usage "\n${usage}")
      string(APPEND sections ".SS ${command}\n.nf${usage}\n.fi\n")
    endif()
  endforeach()
endif()
file(WRITE "${include_file}" "${sections}")

execute_process(
  COMMAND "${HELP2MAN}" --no-info --no-discard-stderr "--version-string=${VERSION}" "--name=${DESCRIPTION}"
          "--include=${include_file}" "--output=${work}/${NAME}.1" "${PROGRAM}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${NAME} (${rc})")
endif()
# Compressed as Debian keeps manual pages: best compression, no name or time stamp inside.
execute_process(COMMAND gzip -9nf "${work}/${NAME}.1" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${NAME}.1")
endif()
