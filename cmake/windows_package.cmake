# The Windows zip: one folder, cdmark-VERSION-win64, holding the three programs, a README.txt
# for Windows users, the licence and the notices of the runtime linked into the programs, the
# texts with CR LF line ends as Windows editors expect. Each program carries a version resource
# and a manifest (run as the invoker, long paths allowed).

enable_language(RC)

# `source` configured with the project's values, its line ends made CR LF, as `destination`.
function(cdmark_windows_text source destination)
  configure_file(${source} ${destination}.lf @ONLY)
  file(READ ${destination}.lf text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${destination} "${text}")
endfunction()

# The version resource and the manifest of one program.
function(cdmark_windows_resources target description)
  set(CDMARK_PROGRAM ${target})
  set(CDMARK_DESCRIPTION ${description})
  set(CDMARK_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/windows/${target}.manifest)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/program.manifest.in
                 ${CDMARK_MANIFEST} @ONLY)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/program.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/windows/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/windows/${target}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/windows/${target}.rc APPEND PROPERTY
               OBJECT_DEPENDS ${CDMARK_MANIFEST})
endfunction()

cdmark_windows_resources(cdmark "cdmark: marks a bulletin board's file areas as offline on a CD")
cdmark_windows_resources(farea "farea: shows a bulletin board's file areas before and after cdmark")
cdmark_windows_resources(make-demo-board "make-demo-board: makes a sample board to try cdmark on")

set(CDMARK_WINDOWS_TEXTS ${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt)
cdmark_windows_text(${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/README.txt.in
                    ${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt)

# The project's licence, from the root of the tree.
set(CDMARK_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
if(EXISTS ${CDMARK_LICENSE})
  cdmark_windows_text(${CDMARK_LICENSE} ${CMAKE_CURRENT_BINARY_DIR}/windows/LICENSE.txt)
  list(APPEND CDMARK_WINDOWS_TEXTS ${CMAKE_CURRENT_BINARY_DIR}/windows/LICENSE.txt)
else()
  message(WARNING "There is no LICENSE at the root of the tree: the zip goes without LICENSE.txt")
endif()

# The mingw-w64 runtime and winpthreads are linked into every program; their notices come from
# the copyright file of the Debian package that holds both libraries.
set(CDMARK_RUNTIME_COPYRIGHT /usr/share/doc/mingw-w64-x86-64-dev/copyright
    CACHE FILEPATH "The copyright file of the mingw-w64 runtime and winpthreads linked in")
if(NOT EXISTS ${CDMARK_RUNTIME_COPYRIGHT})
  message(FATAL_ERROR "The notices of the runtime linked in are not at ${CDMARK_RUNTIME_COPYRIGHT}")
endif()
file(READ ${CDMARK_RUNTIME_COPYRIGHT} CDMARK_RUNTIME_NOTICES)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/NOTICES.txt.in
               ${CMAKE_CURRENT_BINARY_DIR}/windows/NOTICES.in @ONLY)
cdmark_windows_text(${CMAKE_CURRENT_BINARY_DIR}/windows/NOTICES.in
                    ${CMAKE_CURRENT_BINARY_DIR}/windows/NOTICES.txt)
list(APPEND CDMARK_WINDOWS_TEXTS ${CMAKE_CURRENT_BINARY_DIR}/windows/NOTICES.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/README.txt.in
             ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/NOTICES.txt.in
             ${CDMARK_RUNTIME_COPYRIGHT})
if(EXISTS ${CDMARK_LICENSE})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CDMARK_LICENSE})
endif()

install(TARGETS cdmark farea make-demo-board RUNTIME DESTINATION .)
install(FILES ${CDMARK_WINDOWS_TEXTS} DESTINATION .)
