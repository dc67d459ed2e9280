#include "process/interpreter_lookup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace cdmark {
namespace {

TEST(ComspecTest, TakesTheValueOfTheExactNameWithLeadingSpacesSkipped) {
  const char* const environment[] = {"PATH=/bin",
                                     "comspec=/bin/lower",
                                     "COMSPECX=/bin/longer",
                                     "COMSPEC=  /bin/sh -x ",
                                     "COMSPEC=/bin/second",
                                     nullptr};
  EXPECT_EQ(comspecFromEnvironment(environment), std::optional<std::string>("/bin/sh -x "));
}

TEST(ComspecTest, NothingWhenNotDefined) {
  const char* const environment[] = {"PATH=/bin", "Comspec=/bin/sh", " COMSPEC=/bin/sh", "COMSPEC",
                                     nullptr};
  EXPECT_EQ(comspecFromEnvironment(environment), std::nullopt);
  const char* const empty[] = {nullptr};
  EXPECT_EQ(comspecFromEnvironment(empty), std::nullopt);
  EXPECT_EQ(comspecFromEnvironment(nullptr), std::nullopt);
}

TEST(ComspecTest, ADefinedButEmptyValueIsStillDefined) {
  const char* const environment[] = {"COMSPEC=   ", nullptr};
  EXPECT_EQ(comspecFromEnvironment(environment), std::optional<std::string>(""));
}

}  // namespace
}  // namespace cdmark
