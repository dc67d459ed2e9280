#pragma once
// Names for the cases of parameterised suites. A test's name is how people and `ctest -R` find
// it, so it must say which case it is and be the same on every build: gtest takes letters,
// digits and underscores only, and without a name generator it would number the cases.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace cdmark::case_names {

// A case's words as one name: "offline with -1" is "OfflineWithMinus1".
std::string fromWords(std::string_view words);

// Bytes that are themselves the case (a typed answer, a number's text) as a name that keeps
// every two strings apart: runs of letters and digits as they are, each other byte by its name,
// joined by underscores: " &H1F" is "Blank_Amp_H1F", "" is "Empty".
std::string fromBytes(std::string_view bytes);

// "SIGSEGV" for the signal's number.
std::string signalName(int signal);

// The name generator of a table whose cases carry their name, already one, in `name`.
template <typename Case>
std::string nameOf(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// The name generator of a table whose cases carry their description in `what`.
template <typename Case>
std::string whatOf(const ::testing::TestParamInfo<Case>& info) {
  return fromWords(info.param.what);
}

}  // namespace cdmark::case_names
