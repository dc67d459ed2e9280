#pragma once
// A whole marking run in process: the real console, area database, command services and
// built-in interpreter over the fakes of the host (screen, keys, files, programs).

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "areadb/area_record.h"
#include "console/console.h"
#include "fakes/fake_console_services.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_program_runner.h"
#include "marker/marking_tool.h"
#include "process/program.h"
#include "process/run_command.h"
#include "support/record_oracle.h"
#include "support/screen_rows.h"

namespace cdmark::testing {

inline constexpr char kBase[] = "C:\\BBS";
inline constexpr char kDatabase[] = "C:\\BBS\\MWORK\\FAREA.DAT";
inline constexpr char kBackup[] = "C:\\BBS\\MWORK\\FAREA.002";

inline constexpr std::size_t kRecord = oracle::kRecordBytes;
inline constexpr std::size_t kFlags = oracle::kAreaFlagsAt;

// A record whose bytes outside the two marked fields follow a pattern far from a blank
// record's, so any byte that changes by mistake shows.
inline std::vector<std::uint8_t> areaRecord(std::uint8_t flags, std::int16_t offlineCd) {
  std::vector<std::uint8_t> record = oracle::patternedRecord(0);
  oracle::putFlagsAndCd(record, flags, offlineCd);
  return record;
}

inline std::vector<std::uint8_t> markedRecord(std::vector<std::uint8_t> record, std::int16_t cd) {
  oracle::markOnCd(record, cd);
  return record;
}

inline std::vector<std::uint8_t> joined(const std::vector<std::vector<std::uint8_t>>& records) {
  std::vector<std::uint8_t> bytes;
  for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

class MarkingRunTest : public ::testing::Test {
 protected:
  void SetUp() override { files.addDirectory("C:\\BBS\\MWORK"); }

  void setAreas(const std::vector<std::vector<std::uint8_t>>& records) {
    files.setFile(kDatabase, joined(records));
  }

  // Types `answer` and Enter the first time the question waits for a key.
  void answerWith(const std::string& answer) {
    fake.keys.onWait = [this, answer] {
      if (answered_) return;
      answered_ = true;
      fake.keys.type(answer + "\r");
    };
  }

  int run(const std::string& tail) {
    CommandServices commands{console, runner, files, comspec, {}};
    MarkingTool tool(console, commands);
    ProgramParts parts{console, [&tool] { tool.closeAllFiles(); }};
    return runProgram(parts, [&] { tool.run(tail); }).exitStatus;
  }

  // The same from the program's command line; the whole outcome, with its note.
  RunOutcome runCommandLine(const ProgramCommandLine& line) {
    CommandServices commands{console, runner, files, comspec, {}};
    MarkingTool tool(console, commands);
    ProgramParts parts{console, [&tool] { tool.closeAllFiles(); }, nullptr,
                       [&commands] { return commands.notes; }};
    return runProgram(parts, [&] { tool.runWithArguments(line); });
  }

  std::string row(int n) const { return rowText(console.screen(), n); }

  std::vector<std::string> rows(int from, int to) const {
    std::vector<std::string> texts;
    for (int n = from; n <= to; ++n) texts.push_back(row(n));
    return texts;
  }

  fakes::FakeConsoleServices fake;
  Console console{fake.services()};
  fakes::FakeFileSystem files;
  FakeProgramRunner runner;
  std::optional<std::string> comspec;

 private:
  bool answered_ = false;
};

}  // namespace cdmark::testing
