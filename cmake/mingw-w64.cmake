# Cross-building the Windows console programs on Linux with mingw-w64 (Debian's
# g++-mingw-w64-x86-64-posix: the posix thread model, so std::thread works). Test programs
# run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CDMARK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CDMARK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CDMARK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CDMARK_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CDMARK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread linked in: the programs ship without DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest and gtest_discover_tests start the test programs through wine: in a wine prefix of the
# build directory's own unless WINEPREFIX names one (wine-settings.sh), by a script that starts
# a run again only when wine itself failed it (tests/windows/run_under_wine.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-settings.sh
                                  ${CMAKE_BINARY_DIR}/wine-prefix)
