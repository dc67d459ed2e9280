/*
 * Checks the texts a failure is told in: the summary line, the bare words for a code, the longer
 * reason and the report text with its error number. The summary cases are rows of a table, each
 * giving a failure, its context and the whole line expected, so spacing and punctuation are
 * checked too. Expected lines are written with "/" and turned into the host's form just before the
 * comparison. The remaining tests call the word functions directly.
 */
#include "failure/failure_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_words.h"

namespace cdmark {
namespace {

// The lines below are written with "/" between the names under the board; each host shows its
// own separator there.
std::string shownOnThisHost(std::string line) {
  // The second name starts at the M, not at the slash before it, so it is still found after the
  // first pass has changed that slash. In "board/MWORK/FAREA.DAT" the passes change positions 5
  // and 11. Other slashes, as in "/bin/missing" or "/srv", match neither name and stay.
  for (const std::string_view name : {"/MWORK", "MWORK/FAREA"}) {
    // Searching on from at + 1 is what ends the loop where the host's separator is "/" itself: the
    // replaced text then still matches, and a search from at would find it again forever.
    for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
      // The slash is at offset 0 in "/MWORK" and at offset 5 in "MWORK/FAREA".
      line[at + name.find('/')] = host::kShownPathSeparator;
    }
  }
  return line;
}

struct SummaryCase {
  // Becomes part of the GoogleTest name, so it must be unique among the rows and made of letters
  // and digits only.
  std::string name;
  FailureCode code;
  FailureLocation location;
  FailureContext context;
  std::string line;
  // Stays last and keeps its default, because the rows are filled by position and many of them
  // leave the cause out.
  FailureCause cause = FailureCause::unnamed;
};

// Builds the context of one row. The interpreter path is the same in every row and shows up only
// where the interpreter itself fails to start. With utf8 left false, a base path with bytes above
// ASCII is expected in escaped form.
FailureContext boardContext(std::string basePath, std::string interpreterSaid = {},
                            bool utf8 = false) {
  return {std::move(basePath), "/bin/missing", std::move(interpreterSaid), utf8};
}

// Several rows differ in one input only, to show what that input changes. pathNotFound at
// openRefused names the MWORK directory, but with the cause linkLoop it names FAREA.DAT. Likewise
// "Access denied" from COPY is quoted when the backup is missing, yet left out for writeTransfer.
std::vector<SummaryCase> summaryCases() {
  const FailureContext board = boardContext("board");
  // An empty base path stands for a failure before the path is known: the line then goes from the
  // words straight to the error number, with no file named.
  const FailureContext none = boardContext("");
  return {
      {"MissingDirectoryNamesIt", FailureCode::pathNotFound, FailureLocation::openRefused, board,
       "cdmark: path not found: board/MWORK (Error 76 at pgm-ctr: 203)"},
      {"BasePathWithItsOwnSeparator", FailureCode::pathNotFound, FailureLocation::openRefused,
       boardContext("board/"), "cdmark: path not found: board/MWORK (Error 76 at pgm-ctr: 203)"},
      {"DatabaseWriteNamesTheDatabase", FailureCode::diskFull, FailureLocation::writeTransfer,
       board, "cdmark: disk full: board/MWORK/FAREA.DAT (Error 61 at pgm-ctr: 207)"},
      {"MissingBackupNamesTheBackup", FailureCode::fileNotFound, FailureLocation::backupMissing,
       board,
       "cdmark: FAREA.002 is missing after the copy: board/MWORK/FAREA.002 (Error 53 at pgm-ctr: "
       "402)"},
      {"InterpreterThatCannotStart", FailureCode::fileNotFound, FailureLocation::commandStart,
       board, "cdmark: file not found: /bin/missing (Error 53 at pgm-ctr: 302)"},
      {"TailTooLong", FailureCode::textTooLong, FailureLocation::commandTailLength, none,
       "cdmark: text longer than allowed: the command line (Error 15 at pgm-ctr: 304)"},
      {"ConsoleFailureNamesNoFile", FailureCode::invalidRequest, FailureLocation::beepCount, board,
       "cdmark: invalid request (Error 5 at pgm-ctr: 101)"},
      {"BeforeTheBasePathIsKnown", FailureCode::notEnoughMemory, FailureLocation::openRefused, none,
       "cdmark: not enough memory (Error 7 at pgm-ctr: 203)"},
      {"HeldByAnotherRunSaysSo", FailureCode::permissionDenied,
       FailureLocation::openHeldByAnotherRun, board,
       "cdmark: in use by another cdmark run: board/MWORK/FAREA.DAT (Error 70 at pgm-ctr: 220)",
       FailureCause::heldElsewhere},
      {"BackupThatIsTheDatabaseSaysSo", FailureCode::pathFileAccessFault,
       FailureLocation::backupIsDatabase, board,
       "cdmark: FAREA.002 is FAREA.DAT itself: board/MWORK/FAREA.002 (Error 75 at pgm-ctr: 410)"},
      {"WithoutAPlace", FailureCode::badFileNumber, FailureLocation::unknown, board,
       "cdmark: bad file number (Error 52)"},

      // One code, several causes: each has words of its own.
      {"ReadOnlyDatabaseOnTheWrite", FailureCode::pathFileAccessFault,
       FailureLocation::writeTransfer, board,
       "cdmark: permission denied: board/MWORK/FAREA.DAT (Error 75 at pgm-ctr: 207)",
       FailureCause::permissionDenied},
      {"DatabaseThatIsADirectory", FailureCode::pathFileAccessFault, FailureLocation::openRefused,
       board, "cdmark: is a directory: board/MWORK/FAREA.DAT (Error 75 at pgm-ctr: 203)",
       FailureCause::isDirectory},
      {"CaseTwins", FailureCode::pathFileAccessFault, FailureLocation::openRefused, board,
       "cdmark: names that differ only in case: board/MWORK/FAREA.DAT (Error 75 at pgm-ctr: 203)",
       FailureCause::caseTwins},
      {"LinkLoopNamesTheFileNotItsDirectory", FailureCode::pathNotFound,
       FailureLocation::openRefused, board,
       "cdmark: symbolic link loop: board/MWORK/FAREA.DAT (Error 76 at pgm-ctr: 203)",
       FailureCause::linkLoop},
      {"ReadOnlyFileSystem", FailureCode::permissionDenied, FailureLocation::writeTransfer, board,
       "cdmark: read-only file system: board/MWORK/FAREA.DAT (Error 70 at pgm-ctr: 207)",
       FailureCause::readOnlyFileSystem},
      {"BackupThatDiffers", FailureCode::diskFull, FailureLocation::backupDiffers, board,
       "cdmark: FAREA.002 does not match FAREA.DAT after the copy: board/MWORK/FAREA.002 "
       "(Error 61 at pgm-ctr: 403)"},
      {"BackupThatDiffersWithWhatCopySaid", FailureCode::diskFull, FailureLocation::backupDiffers,
       boardContext("board", "Insufficient disk space"),
       "cdmark: FAREA.002 does not match FAREA.DAT after the copy, and COPY said \"Insufficient "
       "disk space\": board/MWORK/FAREA.002 (Error 61 at pgm-ctr: 403)"},
      {"BackupMissingWithWhatCopySaid", FailureCode::fileNotFound, FailureLocation::backupMissing,
       boardContext("board", "Access denied"),
       "cdmark: FAREA.002 is missing after the copy, and COPY said \"Access denied\": "
       "board/MWORK/FAREA.002 (Error 53 at pgm-ctr: 402)"},
      {"WhatCopySaidOnlyAfterTheCopy", FailureCode::pathFileAccessFault,
       FailureLocation::writeTransfer, boardContext("board", "Access denied"),
       "cdmark: path or file access fault: board/MWORK/FAREA.DAT (Error 75 at pgm-ctr: 207)"},

      // Names that are not printable go out escaped, on one line.
      {"ControlBytesInTheBasePath", FailureCode::pathNotFound, FailureLocation::openRefused,
       boardContext("/tmp/x\x1B]0;pwn\a\nfake"),
       "cdmark: path not found: /tmp/x\\e]0;pwn\\a\\nfake/MWORK (Error 76 at pgm-ctr: 203)"},
      {"ControlBytesInWhatCopySaid", FailureCode::fileNotFound, FailureLocation::backupMissing,
       boardContext("b", "File not found - B\tX\x01"),
       "cdmark: FAREA.002 is missing after the copy, and COPY said \"File not found - "
       "B\\tX\\x01\": b/MWORK/FAREA.002 (Error 53 at pgm-ctr: 402)"},
      {"Utf8NameInAUtf8Locale", FailureCode::pathNotFound, FailureLocation::openRefused,
       boardContext("/srv/b\xC3\xB6rd", "", true),
       "cdmark: path not found: /srv/b\xC3\xB6rd/MWORK (Error 76 at pgm-ctr: 203)"},
      {"Utf8NameWithoutUtf8", FailureCode::pathNotFound, FailureLocation::openRefused,
       boardContext("/srv/b\xC3\xB6rd"),
       "cdmark: path not found: /srv/b\\xC3\\xB6rd/MWORK (Error 76 at pgm-ctr: 203)"},
  };
}

class FailureSummaryTest : public testing::TestWithParam<SummaryCase> {};

TEST_P(FailureSummaryTest, SaysTheFailureInWordsAndNamesWhatItConcerns) {
  const SummaryCase& c = GetParam();
  // A separator the user typed at the end of the base path stays as typed.
  const bool typedSeparator = c.context.basePath.ends_with('/');
  // A row whose base path ends in "/" is compared exactly as written, so its line should stop at
  // MWORK; a file name after it would bring in a second separator that is not converted here.
  EXPECT_EQ(failureSummaryLine("cdmark", Failure{c.code, c.location, c.cause}, c.context),
            typedSeparator ? c.line : shownOnThisHost(c.line));
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureSummaryTest, testing::ValuesIn(summaryCases()),
                         [](const testing::TestParamInfo<SummaryCase>& info) {
                           return info.param.name;
                         });

// Every code the program can end with has words of its own.
TEST(FailureWordsTest, EveryCodeHasItsOwnWords) {
  // The list is kept by hand and nothing here checks that it is complete, so a new code is covered
  // only once it is added.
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
  // Holds views, not copies, so the text behind each result of failureWords must outlive the loop.
  std::vector<std::string_view> seen;
  for (const FailureCode code : codes) {
    const std::string_view words = failureWords(code);
    // The bare word "failure" counts as having no words of its own. The message gives the code's
    // number, since the words would not tell which code it was.
    EXPECT_NE(words, "failure") << static_cast<int>(code);
    // Counted before the words are added to the list; the other way round, each would find itself
    // and the count would never be 0.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), words), 0) << words;
    seen.push_back(words);
  }
}

TEST(FailureWordsTest, AReasonNamesTheFileItSpeaksOf) {
  EXPECT_EQ(failureReason(FailureCode::fileNotFound, "FAREA.002"),
            "there is no FAREA.002 in MWORK");
  // This reason speaks of the directory, so the file name passed in does not appear in it.
  EXPECT_EQ(failureReason(FailureCode::pathNotFound, "FAREA.DAT"),
            "the base path or its MWORK directory does not exist");
}

// farea's reasons come from the same rows as cdmark's words.
TEST(FailureWordsTest, AReasonNamesTheCauseAsTheWordsDo) {
  // Calls the overload that takes a whole Failure, with the file name fixed, so the checks below
  // differ only in code, location and cause.
  const auto reason = [](FailureCode code, FailureLocation location, FailureCause cause) {
    return failureReason(Failure{code, location, cause}, "FAREA.DAT");
  };
  EXPECT_EQ(reason(FailureCode::pathFileAccessFault, FailureLocation::viewerDatabaseOpen,
                   FailureCause::isDirectory),
            "FAREA.DAT is a directory, not a file");
  // The cause wins over the code: pathNotFound alone would say that the base path or its MWORK
  // directory does not exist.
  EXPECT_EQ(reason(FailureCode::pathNotFound, FailureLocation::viewerDatabaseOpen,
                   FailureCause::linkLoop),
            "symbolic links on the path to FAREA.DAT lead round in a circle");
  // Without a named cause the reason falls back to the one for the code alone. It is compared with
  // the other overload's result, not a literal, so a change of wording does not break this check.
  EXPECT_EQ(reason(FailureCode::pathFileAccessFault, FailureLocation::viewerDatabaseOpen,
                   FailureCause::unnamed),
            failureReason(FailureCode::pathFileAccessFault, "FAREA.DAT"));
}

// The same text stands in brackets at the end of each summary line.
TEST(FailureWordsTest, TheReportTextIsTheFailureReportsOwn) {
  EXPECT_EQ(failureReportText(FailureCode::pathNotFound, FailureLocation::openRefused),
            "Error 76 at pgm-ctr: 203");
  // An unknown location drops the whole "at pgm-ctr" part and leaves just the error number.
  EXPECT_EQ(failureReportText(FailureCode::badFileNumber, FailureLocation::unknown), "Error 52");
}

}  // namespace
}  // namespace cdmark
