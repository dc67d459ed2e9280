#include "process/interpreter_lookup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

// The host gives its environment as strings; the same entries give the same answer.
TEST(ComspecTest, TheHostsEnvironmentIsReadByTheSameRule) {
  const std::vector<std::string> environment = {"PATH=/bin", "comspec=/bin/lower",
                                                "COMSPEC=  /bin/sh -x ", "COMSPEC=/bin/second"};
  EXPECT_EQ(comspecFromEnvironment(environment), std::optional<std::string>("/bin/sh -x "));
  EXPECT_EQ(comspecFromEnvironment(std::vector<std::string>{"PATH=/bin", " COMSPEC=/bin/sh"}),
            std::nullopt);
  EXPECT_EQ(comspecFromEnvironment(std::vector<std::string>{}), std::nullopt);
}

}  // namespace
}  // namespace cdmark
