# Debian's hardening for optimised builds on POSIX hosts, the builds a package is made from:
# fortified string and memory functions, stack protection, read-only relocations bound at start,
# position-independent programs. The flags come from dpkg-buildflags where it is installed (with
# every hardening feature on), else the same set written out; only the hardening flags are taken,
# so the build's own optimisation and debug settings stay as they are.
option(CDMARK_HARDENING "Build optimised programs with Debian's hardening flags" ON)

# Sanitizer and fuzzing builds go without: fortified functions would check before the
# sanitizers could, and hide what they are there to find.
set(CDMARK_HARDENED OFF)
if(NOT CDMARK_HARDENING OR WIN32 OR CDMARK_FUZZ
   OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   OR "${CMAKE_CXX_FLAGS}" MATCHES "-fsanitize")
  return()
endif()

set(CDMARK_HARDENING_COMPILE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
                             -Werror=format-security)
set(CDMARK_HARDENING_LINK -Wl,-z,relro -Wl,-z,now)
find_program(CDMARK_DPKG_BUILDFLAGS dpkg-buildflags)
if(CDMARK_DPKG_BUILDFLAGS)
  set(CDMARK_HARDENING_COMPILE)
  set(CDMARK_HARDENING_LINK)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${CDMARK_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${status})")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    foreach(flag IN LISTS flags)
      if(flag MATCHES "^-Wl,-z,")
        list(APPEND CDMARK_HARDENING_LINK ${flag})
      elseif(flag MATCHES "^(-D_FORTIFY_SOURCE=|-fstack-protector|-fstack-clash-protection|-fcf-protection|-Wformat|-Werror=format-security)")
        list(APPEND CDMARK_HARDENING_COMPILE ${flag})
      endif()
    endforeach()
  endforeach()
endif()

add_compile_options(${CDMARK_HARDENING_COMPILE})
add_link_options(${CDMARK_HARDENING_LINK})
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CDMARK_HARDENED ON)
list(JOIN CDMARK_HARDENING_COMPILE " " shown_compile)
list(JOIN CDMARK_HARDENING_LINK " " shown_link)
message(STATUS "Hardening: ${shown_compile} ${shown_link}, position-independent programs")
