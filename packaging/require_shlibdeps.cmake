# Read by cpack before it makes a Debian package: the package's Depends are worked out by
# dpkg-shlibdeps from what the programs link. Without it CPack would quietly make a package
# that depends on nothing, which installs on any machine and fails to start on some, so none
# is made.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  # Found only where it may be run, as CPack looks for it.
  cmake_policy(PUSH)
  cmake_policy(SET CMP0109 NEW)
  find_program(CDMARK_DPKG_SHLIBDEPS dpkg-shlibdeps NO_CACHE)
  cmake_policy(POP)
  if(NOT CDMARK_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is not installed, so the package's dependencies cannot "
                        "be worked out, and a package without them is not made. Install "
                        "dpkg-dev (scripts/install-deps.sh package) and run cpack again.")
  endif()
endif()
