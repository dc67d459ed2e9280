// The one conversion of a wait for the Windows calls, used by the keyboard and by a script's
// answer alike: never negative, never INFINITE, never wrapped round to a short wait.

#include "host/windows/windows_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

namespace cdmark::host {
namespace {

using std::chrono::milliseconds;

struct WaitCase {
  const char* label;
  milliseconds wait;
  DWORD expected;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.label; }

class WindowsWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WindowsWaitTest, GivesTheMilliseconds) {
  EXPECT_EQ(waitMilliseconds(GetParam().wait), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, WindowsWaitTest,
    ::testing::Values(WaitCase{"Negative", milliseconds(-5), 0},
                      WaitCase{"None", milliseconds(0), 0}, WaitCase{"One", milliseconds(1), 1},
                      WaitCase{"LongestShortOfInfinite", milliseconds(0xFFFFFFFELL), 0xFFFFFFFE},
                      WaitCase{"Infinite", milliseconds(0xFFFFFFFFLL), 0xFFFFFFFE},
                      WaitCase{"WouldWrapToNone", milliseconds(0x100000000LL), 0xFFFFFFFE},
                      WaitCase{"WouldWrapToOne", milliseconds(0x100000001LL), 0xFFFFFFFE},
                      WaitCase{"Longest", milliseconds::max(), 0xFFFFFFFE}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace cdmark::host
