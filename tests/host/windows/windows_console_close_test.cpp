// Closing the console window, logging off or shutting down during the marking pass: Windows
// tells the control handler on a thread of its own and ends the process once the handler
// returns, so the handler sets the break flag and holds the process while the run ends. The run
// ends as Ctrl+Break ends it: at the next message, the area before it complete and closed,
// status 130, nothing torn. The events are given to the handler on a thread of the test's, as
// Windows gives them; wine cannot raise them.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

#include "failure/exit_status.h"
#include "host/windows/windows_console_control.h"
#include "support/case_names.h"
#include "support/marking_run_fixture.h"

namespace cdmark::testing {
namespace {

constexpr std::uint8_t kEligible = 0x02;

struct CloseCase {
  const char* name;
  DWORD event;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class ConsoleCloseTest : public MarkingRunTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ConsoleCloseTest, DuringThePassEndsAsABreakDoes) {
  const std::vector<std::vector<std::uint8_t>> areas(4, areaRecord(kEligible, 0));
  setAreas(areas);
  host::WindowsConsoleControl control;
  control.clear();
  Console closing({fake.terminal, fake.keys, fake.speaker, fake.clock, control});
  CommandServices commands{closing, runner, files, std::nullopt, {}};
  MarkingTool tool(closing, commands);
  ProgramParts parts{closing, [&tool] { tool.closeAllFiles(); }};

  // The event comes as the first area's record is written, while its file is still open.
  std::thread windows;
  files.beforeCall = [&](const fakes::RecordedCall& call) {
    const bool firstRecord = call.kind == fakes::FileCall::writeAt && call.offset == 0 &&
                             call.length == kRecord && files.hasFile(kBackup);
    if (!firstRecord || windows.joinable()) return;
    windows = std::thread([&] { host::WindowsConsoleControl::handleEvent(GetParam().event); });
    while (!control.isSet()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  const RunOutcome outcome = runProgram(parts, [&] { tool.run("C:\\BBS 7"); });
  // The handler holds the process for as long as Windows lets it; here it need not.
  windows.detach();

  EXPECT_EQ(outcome.exitStatus, exit_status::brokenOff);
  EXPECT_EQ(files.fileBytes(kDatabase),
            joined({markedRecord(areas[0], 7), areas[1], areas[2], areas[3]}));
  EXPECT_EQ(files.fileBytes(kBackup), joined(areas));
  EXPECT_EQ(files.openHandleCount(), 0u);
  EXPECT_EQ(rowText(closing.screen(), 6), "Processing File Area # 1");
  EXPECT_EQ(rowText(closing.screen(), 7), "");
  control.clear();
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleCloseTest,
                         ::testing::Values(CloseCase{"WindowClosed", CTRL_CLOSE_EVENT},
                                           CloseCase{"LogOff", CTRL_LOGOFF_EVENT},
                                           CloseCase{"ShutDown", CTRL_SHUTDOWN_EVENT}),
                         case_names::nameOf<CloseCase>);

}  // namespace
}  // namespace cdmark::testing
