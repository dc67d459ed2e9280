#include "failure/failure_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace cdmark {
namespace {

struct SummaryCase {
  std::string name;
  FailureCode code;
  FailureLocation location;
  FailureContext context;
  std::string line;
};

std::vector<SummaryCase> summaryCases() {
  const FailureContext board{"board", "/bin/missing"};
  return {
      {"MissingDirectoryNamesIt", FailureCode::pathNotFound, FailureLocation::openRefused, board,
       "cdmark: path not found: board/MWORK (Error 76 at pgm-ctr: 203)"},
      {"BasePathWithItsOwnSeparator",
       FailureCode::pathNotFound,
       FailureLocation::openRefused,
       {"board/", ""},
       "cdmark: path not found: board/MWORK (Error 76 at pgm-ctr: 203)"},
      {"DatabaseWriteNamesTheDatabase", FailureCode::diskFull, FailureLocation::writeTransfer,
       board, "cdmark: disk full: board/MWORK/FAREA.DAT (Error 61 at pgm-ctr: 207)"},
      {"MissingBackupNamesTheBackup", FailureCode::fileNotFound, FailureLocation::backupMissing,
       board, "cdmark: file not found: board/MWORK/FAREA.002 (Error 53 at pgm-ctr: 402)"},
      {"InterpreterThatCannotStart", FailureCode::fileNotFound, FailureLocation::commandStart,
       board, "cdmark: file not found: /bin/missing (Error 53 at pgm-ctr: 302)"},
      {"TailTooLong",
       FailureCode::textTooLong,
       FailureLocation::commandTailLength,
       {},
       "cdmark: text longer than allowed: the command line (Error 15 at pgm-ctr: 304)"},
      {"ConsoleFailureNamesNoFile", FailureCode::invalidRequest, FailureLocation::beepCount, board,
       "cdmark: invalid request (Error 5 at pgm-ctr: 101)"},
      {"BeforeTheBasePathIsKnown",
       FailureCode::notEnoughMemory,
       FailureLocation::openRefused,
       {},
       "cdmark: not enough memory (Error 7 at pgm-ctr: 203)"},
      {"HeldByAnotherRunNamesTheDatabase", FailureCode::permissionDenied,
       FailureLocation::openHeldByAnotherRun, board,
       "cdmark: permission denied: board/MWORK/FAREA.DAT (Error 70 at pgm-ctr: 220)"},
      {"BackupThatIsTheDatabaseNamesTheBackup", FailureCode::pathFileAccessFault,
       FailureLocation::backupIsDatabase, board,
       "cdmark: path or file access fault: board/MWORK/FAREA.002 (Error 75 at pgm-ctr: 410)"},
      {"CopysSourceRefusalNamesTheDatabase", FailureCode::fileNotFound,
       FailureLocation::builtinCopySource, board,
       "cdmark: file not found: board/MWORK/FAREA.DAT (Error 53 at pgm-ctr: 310)"},
      {"CopysTargetRefusalNamesTheBackup", FailureCode::deviceFault,
       FailureLocation::builtinCopyTarget, board,
       "cdmark: device input/output fault: board/MWORK/FAREA.002 (Error 57 at pgm-ctr: 311)"},
      {"RecordsSyncNamesTheDatabase", FailureCode::deviceFault, FailureLocation::recordsSync, board,
       "cdmark: device input/output fault: board/MWORK/FAREA.DAT (Error 57 at pgm-ctr: 232)"},
      {"DatabaseGoneNamesTheDatabase", FailureCode::fileNotFound,
       FailureLocation::openGoneDuringRun, board,
       "cdmark: file not found: board/MWORK/FAREA.DAT (Error 53 at pgm-ctr: 231)"},
      {"WithoutAPlace", FailureCode::badFileNumber, FailureLocation::unknown, board,
       "cdmark: bad file number (Error 52)"},
  };
}

class FailureSummaryTest : public testing::TestWithParam<SummaryCase> {};

TEST_P(FailureSummaryTest, SaysTheFailureInWordsAndNamesWhatItConcerns) {
  const SummaryCase& c = GetParam();
  EXPECT_EQ(failureSummaryLine("cdmark", c.code, c.location, c.context), c.line);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureSummaryTest, testing::ValuesIn(summaryCases()),
                         [](const testing::TestParamInfo<SummaryCase>& info) {
                           return info.param.name;
                         });

// Every code the program can end with has words of its own.
TEST(FailureWordsTest, EveryCodeHasItsOwnWords) {
  const std::vector<FailureCode> codes = {FailureCode::invalidRequest,
                                          FailureCode::numberOutOfRange,
                                          FailureCode::notEnoughMemory,
                                          FailureCode::noRoomForTexts,
                                          FailureCode::textTooLong,
                                          FailureCode::printerOutOfPaper,
                                          FailureCode::internalFault,
                                          FailureCode::badFileNumber,
                                          FailureCode::fileNotFound,
                                          FailureCode::deviceFault,
                                          FailureCode::diskFull,
                                          FailureCode::badFileName,
                                          FailureCode::tooManyFiles,
                                          FailureCode::deviceUnavailable,
                                          FailureCode::permissionDenied,
                                          FailureCode::diskNotReady,
                                          FailureCode::diskMediaFault,
                                          FailureCode::renameAcrossDisks,
                                          FailureCode::pathFileAccessFault,
                                          FailureCode::pathNotFound,
                                          FailureCode::noSharedRecord,
                                          FailureCode::memoryBookkeepingDamaged};
  std::vector<std::string_view> seen;
  for (const FailureCode code : codes) {
    const std::string_view words = failureWords(code);
    EXPECT_NE(words, "failure") << static_cast<int>(code);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), words), 0) << words;
    seen.push_back(words);
  }
}

TEST(FailureWordsTest, AReasonNamesTheFileItSpeaksOf) {
  EXPECT_EQ(failureReason(FailureCode::fileNotFound, "FAREA.002"),
            "there is no FAREA.002 in MWORK");
  EXPECT_EQ(failureReason(FailureCode::pathNotFound, "FAREA.DAT"),
            "the base path or its MWORK directory does not exist");
}

TEST(FailureWordsTest, TheReportTextIsTheFailureReportsOwn) {
  EXPECT_EQ(failureReportText(FailureCode::pathNotFound, FailureLocation::openRefused),
            "Error 76 at pgm-ctr: 203");
  EXPECT_EQ(failureReportText(FailureCode::badFileNumber, FailureLocation::unknown), "Error 52");
}

}  // namespace
}  // namespace cdmark
