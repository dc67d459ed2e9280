# Read by cpack before it makes a package: a build that is not fit to be handed out (not
# optimised, or built with a sanitizer) makes none. The reason is worked out when the build
# is configured (CMakeLists.txt).
if(CPACK_CDMARK_UNFIT_BUILD)
  message(FATAL_ERROR "cdmark packages are made only from the release preset's build: "
                      "${CPACK_CDMARK_UNFIT_BUILD}. Build with `cmake --preset release` and "
                      "run cpack in build/.")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/require_shlibdeps.cmake)
