// The backup must exist and be whole before any record changes, and the command handed to an
// outside interpreter must be exactly the copy, never a cut or reinterpreted one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/interpreter_traits.h"
#include "support/case_names.h"
#include "support/marking_run_fixture.h"

namespace cdmark::testing {
namespace {

constexpr std::uint8_t kEligible = 0x02;

class ExternalInterpreterTest : public MarkingRunTest {
 protected:
  void SetUp() override {
    MarkingRunTest::SetUp();
    comspec = "/bin/command";
    original = joined({areaRecord(kEligible, 0), areaRecord(kEligible, 0)});
    files.setFile(kDatabase, original);
  }

  bool failedWith(int code, const std::string& tail) {
    const int status = run(tail);
    const std::string report = "Error " + std::to_string(code) + " at pgm-ctr: ";
    for (int n = 1; n <= 25; ++n) {
      if (row(n).rfind(report, 0) == 0) return status == code;
    }
    ADD_FAILURE() << "no report \"" << report << "\" on the screen";
    return false;
  }

  // A copy command unfit for the outside interpreter never reaches it. Where COMSPEC is set on
  // purpose the run is refused with 64 before anything changes; where the system sets it for
  // every program (Windows), the built-in COPY makes the backup and the run goes on.
  void expectKeptFromTheInterpreter(const std::string& base, const std::string& tail) {
    const std::string database = base + "\\MWORK\\FAREA.DAT";
    const std::vector<std::uint8_t> before =
        files.hasFile(database) ? files.fileBytes(database) : std::vector<std::uint8_t>{};
    if (host::kSystemSetsComspec) {
      EXPECT_EQ(run(tail), 0);
      EXPECT_EQ(files.fileBytes(base + "\\MWORK\\FAREA.002"), before);
    } else {
      EXPECT_TRUE(failedWith(64, tail));
      EXPECT_EQ(files.hasFile(database) ? files.fileBytes(database) : std::vector<std::uint8_t>{},
                before);
    }
    EXPECT_TRUE(runner.runs.empty());
  }

  std::vector<std::uint8_t> original;
};

TEST_F(ExternalInterpreterTest, ReceivesSlashCAndTheWholeCopyCommand) {
  runner.whileRunning = [this] { files.setFile(kBackup, files.fileBytes(kDatabase)); };
  EXPECT_EQ(run("C:\\BBS 2"), 0);
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0].program, "/bin/command");
  EXPECT_EQ(runner.runs[0].arguments,
            (std::vector<std::string>{"/bin/command", "/C",
                                      "COPY C:\\BBS\\MWORK\\FAREA.DAT C:\\BBS\\MWORK\\FAREA.002"}));
  EXPECT_EQ(fake.terminal.handBacks, 1);
  EXPECT_EQ(fake.terminal.takeBacks, 1);
  EXPECT_EQ(files.fileBytes(kDatabase), joined({markedRecord(areaRecord(kEligible, 0), 2),
                                                markedRecord(areaRecord(kEligible, 0), 2)}));
}

TEST_F(ExternalInterpreterTest, BasePathIsCarriedAsTypedInLowerCase) {
  files.addDirectory("D:\\BOARD\\MWORK");
  files.setFile("D:\\BOARD\\MWORK\\FAREA.DAT", original);
  runner.whileRunning = [this] {
    files.setFile("D:\\BOARD\\MWORK\\FAREA.002", files.fileBytes("D:\\BOARD\\MWORK\\FAREA.DAT"));
  };
  EXPECT_EQ(run("d:\\board 7"), 0);
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0].arguments.at(2),
            "COPY d:\\board\\MWORK\\FAREA.DAT d:\\board\\MWORK\\FAREA.002");
}

TEST_F(ExternalInterpreterTest, CopyThatMakesNoBackupEndsWith53AndChangesNothing) {
  EXPECT_TRUE(failedWith(53, "C:\\BBS 2"));
  EXPECT_EQ(files.fileBytes(kDatabase), original);
}

TEST_F(ExternalInterpreterTest, BackupThatDiffersEndsWith61AndChangesNothing) {
  runner.whileRunning = [this] {
    auto half = files.fileBytes(kDatabase);
    half.resize(half.size() / 2);
    files.setFile(kBackup, half);
  };
  EXPECT_TRUE(failedWith(61, "C:\\BBS 2"));
  EXPECT_EQ(files.fileBytes(kDatabase), original);
}

TEST_F(ExternalInterpreterTest, BackupWithOneByteChangedEndsWith61) {
  runner.whileRunning = [this] {
    auto copy = files.fileBytes(kDatabase);
    copy[5000] ^= 1;
    files.setFile(kBackup, copy);
  };
  EXPECT_TRUE(failedWith(61, "C:\\BBS 2"));
  EXPECT_EQ(files.fileBytes(kDatabase), original);
}

TEST_F(ExternalInterpreterTest, CommandLongerThanTheInterpreterTakesIsRefusedBeforeItRuns) {
  const std::string base(44, 'B');  // 38 + 2 x 44 = 126 characters
  files.addDirectory(base + "\\MWORK");
  expectKeptFromTheInterpreter(base, base + " 2");
}

TEST_F(ExternalInterpreterTest, CommandOfExactly124CharactersRuns) {
  const std::string base(43, 'B');
  files.addDirectory(base + "\\MWORK");
  runner.whileRunning = [&] {
    files.setFile(base + "\\MWORK\\FAREA.002", files.fileBytes(base + "\\MWORK\\FAREA.DAT"));
  };
  EXPECT_EQ(run(base + " 2"), 0);
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0].arguments.at(2).size(), 124u);
}

class InterpreterSyntaxTest : public ExternalInterpreterTest,
                              public ::testing::WithParamInterface<char> {};

TEST_P(InterpreterSyntaxTest, BasePathWithInterpreterSyntaxIsRefusedBeforeItRuns) {
  const std::string base = std::string("C:\\B") + GetParam() + "S";
  files.addDirectory(base + "\\MWORK");
  expectKeptFromTheInterpreter(base, base + " 2");
}

INSTANTIATE_TEST_SUITE_P(Characters, InterpreterSyntaxTest,
                         ::testing::Values('<', '>', '|', '&', '^', '"', '%'),
                         [](const ::testing::TestParamInfo<char>& info) {
                           return case_names::fromBytes(std::string(1, info.param));
                         });

TEST_F(MarkingRunTest, BuiltInInterpreterTakesALongBasePathWhole) {
  const std::string base = "C:\\" + std::string(60, 'L');
  files.addDirectory(base + "\\MWORK");
  files.setFile(base + "\\MWORK\\FAREA.DAT", joined({areaRecord(kEligible, 0)}));
  EXPECT_EQ(run(base + " 2"), 0);
  EXPECT_EQ(files.fileBytes(base + "\\MWORK\\FAREA.002"), joined({areaRecord(kEligible, 0)}));
  EXPECT_EQ(files.fileBytes(base + "\\MWORK\\FAREA.DAT"),
            joined({markedRecord(areaRecord(kEligible, 0), 2)}));
}

TEST_F(MarkingRunTest, MoreThan32767AreasEndsWithFailure6BeforeAnythingIsRead) {
  files.setFile(kDatabase, std::vector<std::uint8_t>{});
  files.resizeFile(kDatabase, std::size_t{32768} * kRecord);
  EXPECT_EQ(run("C:\\BBS 2"), 6);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2).rfind("Error 6 at pgm-ctr: ", 0), 0u) << row(2);
  EXPECT_EQ(files.callCount(fakes::FileCall::readAt), 1);  // record 1, read with the count
  EXPECT_EQ(files.callCount(fakes::FileCall::writeAt), 0);
  EXPECT_FALSE(files.hasFile(kBackup));
}

TEST_F(MarkingRunTest, Exactly32767AreasAreAllProcessed) {
  files.setFile(kDatabase, std::vector<std::uint8_t>{});
  files.resizeFile(kDatabase, std::size_t{32767} * kRecord);
  EXPECT_EQ(run("C:\\BBS 2"), 0);
  EXPECT_EQ(row(25), "");
  EXPECT_EQ(row(24), "Processing File Area # 32767");
}

// A control byte in the base path would end or change the interpreter's command (a line feed
// starts a second one); it is refused like the interpreter's own syntax, before anything runs.
class ControlByteTest : public ExternalInterpreterTest,
                        public ::testing::WithParamInterface<char> {};

TEST_P(ControlByteTest, BasePathWithAControlByteIsRefusedBeforeTheInterpreterRuns) {
  const std::string base = std::string("C:\\B") + GetParam() + "S";
  files.addDirectory(base + "\\MWORK");
  files.setFile(base + "\\MWORK\\FAREA.DAT", original);
  expectKeptFromTheInterpreter(base, base + " 2");
}

INSTANTIATE_TEST_SUITE_P(Bytes, ControlByteTest,
                         ::testing::Values('\n', '\r', '\x01', '\x1b', '\x1f', '\x7f'),
                         [](const ::testing::TestParamInfo<char>& info) {
                           return "Byte" + std::to_string(static_cast<int>(info.param));
                         });

// Another run holds the database: this one ends with the sharing-violation code (70) at the
// count, before the question, the copy or any record; nothing changes.
TEST_F(MarkingRunTest, ABoardAnotherRunHoldsIsRefusedWith70AndNothingChanges) {
  const auto original = joined({areaRecord(kEligible, 0), areaRecord(kEligible, 0)});
  files.setFile(kDatabase, original);
  files.setFile(kBackup, "the earlier backup");
  files.holdByAnotherRun(kDatabase);
  EXPECT_EQ(run("C:\\BBS 2"), 70);
  EXPECT_EQ(row(2).rfind("Error 70 at pgm-ctr: 220", 0), 0u) << row(2);
  EXPECT_EQ(files.fileBytes(kDatabase), original);
  EXPECT_EQ(files.fileBytes(kBackup),
            std::vector<std::uint8_t>({'t', 'h', 'e', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ',
                                       'b', 'a', 'c', 'k', 'u', 'p'}));
  EXPECT_EQ(files.callCount(fakes::FileCall::createTemporaryBeside), 0);
  EXPECT_EQ(files.callCount(fakes::FileCall::writeAt), 0);
}

// Ctrl+Break while the built-in COPY runs abandons the copy between two pieces: no temporary is
// left, the earlier backup stays, no area is processed, and the run ends as a break ends it.
TEST_F(MarkingRunTest, CtrlBreakDuringTheCopyAbandonsItAndMarksNothing) {
  std::vector<std::vector<std::uint8_t>> areas(40, areaRecord(kEligible, 0));  // 160 KiB
  setAreas(areas);
  files.setFile(kBackup, joined({areaRecord(0, 0)}));
  files.beforeCall = [&](const fakes::RecordedCall& call) {
    if (call.kind == fakes::FileCall::writeAt) fake.breakFlag.set = true;
  };
  const int status = run("C:\\BBS 5");
  EXPECT_NE(status, 61);
  EXPECT_NE(status, 53);
  EXPECT_EQ(files.fileBytes(kDatabase), joined(areas));
  EXPECT_EQ(files.fileBytes(kBackup), joined({areaRecord(0, 0)}));
  EXPECT_EQ(files.fileNames(), (std::vector<std::string>{kBackup, kDatabase}));
  EXPECT_EQ(files.callCount(fakes::FileCall::writeAt), 1);
  EXPECT_EQ(files.callCount(fakes::FileCall::commitTemporary), 0);
  for (int n = 1; n <= 25; ++n) {
    EXPECT_EQ(row(n).find("Processing"), std::string::npos) << row(n);
    EXPECT_EQ(row(n).find("Error"), std::string::npos) << row(n);
  }
  EXPECT_EQ(files.openHandleCount(), 0u);
}

}  // namespace
}  // namespace cdmark::testing
