// What farea refuses, and that it never changes, creates or locks anything: a missing MWORK or
// FAREA.DAT is a message and a non-zero status with nothing created, a bad command line shows
// the usage, and every command opens its files for reading only.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fakes/fake_file_system.h"
#include "farea/farea_board.h"
#include "farea/farea_program.h"

namespace cdmark::farea_test {
namespace {

// Every command once, with the operand it needs.
std::vector<std::vector<std::string>> everyCommandOn(const std::string& base) {
  // The verbs that only read, so restore is not among them. Area 1 and CD 7 are valid operands,
  // which leaves the state of the board as the one thing that can make a command fail.
  return {{"list", base},
          {"show", base, "1"},
          {"plan", base, "7"},
          {"diff", base},
          {"list", base, "--json"}};
}

// Goes down through all subdirectories, so a file created at any depth is found. The directory
// itself must exist, or the iterator throws.
std::vector<std::filesystem::path> everythingBelow(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    entries.push_back(entry.path());
  }
  return entries;
}

TEST(FareaRefusalTest, AMissingMworkIsPathNotFoundAndNothingIsCreated) {
  TestBoard board;  // the base directory alone
  // The directory is looked at again after each command, so a file left behind is reported under
  // the verb that made it.
  for (const auto& words : everyCommandOn(board.base())) {
    SCOPED_TRACE(words[0]);
    const FareaResult result = runFareaWords(words);
    EXPECT_EQ(result.status, 76);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("the base path or its MWORK directory does not exist"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(everythingBelow(board.root() / "BOARD").empty());
  }
}

// One step further than the test above: with MWORK present the status changes from 76 to 53, so
// the two kinds of missing path stay distinguishable.
TEST(FareaRefusalTest, AMissingDatabaseIsFileNotFoundAndNothingIsCreated) {
  TestBoard board;
  std::filesystem::create_directories(board.mwork());
  for (const auto& words : everyCommandOn(board.base())) {
    SCOPED_TRACE(words[0]);
    // plan tells instead what cdmark does without the file (farea_plan_test).
    if (words[0] == "plan") continue;
    const FareaResult result = runFareaWords(words);
    EXPECT_EQ(result.status, 53);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("there is no FAREA.DAT in MWORK"), std::string::npos) << result.err;
    EXPECT_TRUE(everythingBelow(board.mwork()).empty());
  }
}

TEST(FareaRefusalTest, ADriveLetterNamesNoDriveOnThisHost) {
#ifdef _WIN32
  GTEST_SKIP() << "drive letters name real drives on Windows";
#endif
  // No board is laid: the drive letter alone decides, and it is told apart from a missing path by
  // status 68 instead of 76.
  const FareaResult result = runFareaWords({"list", "D:\\BOARD"});
  EXPECT_EQ(result.status, 68);
  EXPECT_NE(result.err.find("no such drive"), std::string::npos) << result.err;
}

// The pattern is not expanded and not reported as a missing path: the star makes the name itself
// bad, hence 64 and not 76.
TEST(FareaRefusalTest, AWildcardInTheBaseIsABadFileNameAsForCdmark) {
  const FareaResult result = runFareaWords({"list", "/tmp/BO*RD"});
  EXPECT_EQ(result.status, 64);
  EXPECT_NE(result.err.find("Error 64"), std::string::npos) << result.err;
}

TEST(FareaRefusalTest, NamesMatchWithoutRegardToCaseAsForCdmark) {
  ScopedTempDir root;
  // Every part of the path is written in another case than the one asked for: Board for BOARD,
  // mwork for MWORK and farea.dat for FAREA.DAT. On a case-sensitive host each of them has to be
  // matched separately.
  const std::filesystem::path mwork = root.path() / "Board" / "mwork";
  std::filesystem::create_directories(mwork);
  const AreaRecord area = boardArea("Found", 0, 0);
  // The stream is a temporary, destroyed at the end of this statement, so the record is flushed
  // and the file closed before farea reads it.
  std::ofstream(mwork / "farea.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(area.bytes.data()), 4096);

  const FareaResult result = runFareaWords({"list", (root.path() / "BOARD").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Found"), std::string::npos) << result.out;
}

// A base path or an operand with control bytes goes out escaped, and each message stays one
// line: a typed name cannot act on the reader's terminal.
TEST(FareaRefusalTest, ControlBytesOfTheCommandLineGoOutEscaped) {
  const FareaResult missing = runFareaWords({"list", "/no/x\x1B]0;pwn\a\nfake"});
  EXPECT_EQ(missing.status, 76);
  EXPECT_NE(missing.err.find("below /no/x\\e]0;pwn\\a\\nfake: "), std::string::npos) << missing.err;
  // The first line feed is also the last character, so the one typed inside the name did not break
  // the message in two.
  EXPECT_EQ(missing.err.find('\n'), missing.err.size() - 1) << missing.err;

  // The fake file system takes a base name with control bytes that a real host might not accept,
  // which lets the successful path be checked for escaping as well as the error messages.
  fakes::FakeFileSystem files;
  const std::string base = "B\x01\tX";
  files.addDirectory(base + "\\MWORK");
  files.setFile(base + "\\MWORK\\FAREA.DAT", std::vector<std::uint8_t>(4096, 0x20));
  farea::FareaOutput planned;
  ASSERT_EQ(farea::runFarea({"plan", base, "7"}, files, {true, false}, planned), 0) << planned.err;
  // A search backwards from position 0 can match only at the start, so this asks for the heading
  // to begin the output. Byte 1 has no short escape and appears as \x01, while the tab appears as
  // \t.
  EXPECT_EQ(planned.out.rfind("cdmark B\\x01\\tX 7 on 1 area:\n", 0), 0u) << planned.out;

  farea::FareaOutput rejected;
  EXPECT_EQ(farea::runFarea({"plan", base, "\x1B[2J"}, files, {true, false}, rejected), 2);
  EXPECT_NE(rejected.err.find("CD number \"\\e[2J\""), std::string::npos) << rejected.err;
}

// The fake records each call with its access, so this checks what was asked of the file system and
// not just that the files look unchanged afterwards.
TEST(FareaRefusalTest, EveryCommandOpensForReadingOnlyAndWritesNothing) {
  constexpr char kBase[] = "BOARD";
  fakes::FakeFileSystem files;
  files.addDirectory("BOARD\\MWORK");
  const std::vector<std::uint8_t> record(4096, 0x20);
  files.setFile("BOARD\\MWORK\\FAREA.DAT", record);
  // diff needs the backup beside the database; without it that command could not reach status 0.
  files.setFile("BOARD\\MWORK\\FAREA.002", record);

  for (const auto& words : everyCommandOn(kBase)) {
    SCOPED_TRACE(words[0]);
    farea::FareaOutput output;
    const int status = farea::runFarea(words, files, {}, output);
    EXPECT_EQ(status, 0) << output.err;
  }
  // Without an open call the loop below would check nothing and pass.
  ASSERT_GT(files.callCount(fakes::FileCall::open), 0);
  for (const fakes::RecordedCall& call : files.callsOf(fakes::FileCall::open)) {
    EXPECT_EQ(call.access, host::OpenAccess::readOnly) << call.name;
  }
  EXPECT_EQ(files.callCount(fakes::FileCall::createEmpty), 0);
  EXPECT_EQ(files.callCount(fakes::FileCall::writeAt), 0);
  EXPECT_EQ(files.callCount(fakes::FileCall::createTemporaryBeside), 0);
  EXPECT_EQ(files.openHandleCount(), 0u) << "every file is closed again";
}

TEST(FareaRefusalTest, AReadThatFailsMidwayGivesNoHalfListing) {
  fakes::FakeFileSystem files;
  files.addDirectory("B\\MWORK");
  // 300 records are more than one transfer takes, so a second read does happen and can fail after
  // good records have been read.
  files.setFile("B\\MWORK\\FAREA.DAT", std::vector<std::uint8_t>(4096 * 300, 0x20));
  files.failCall(fakes::FileCall::readAt, 2, 31);  // general failure, after the first transfer
  farea::FareaOutput output;
  EXPECT_EQ(farea::runFarea({"list", "B", "--json"}, files, {}, output), 57);
  EXPECT_EQ(output.out, "");
  EXPECT_NE(output.err.find("cannot read FAREA.DAT"), std::string::npos) << output.err;
  // The failed run must give its handle back too, not only the successful ones.
  EXPECT_EQ(files.openHandleCount(), 0u);
}

// farea reads many records in one transfer; a host that hands them over in pieces still gives
// every record whole. farea takes no hold on the file, so a run that holds it never stops it.
TEST(FareaRefusalTest, RecordsHandedOverInPiecesAreListedWholeAndARunsHoldIsNoObstacle) {
  fakes::FakeFileSystem whole;
  fakes::FakeFileSystem pieces;
  std::vector<std::uint8_t> database(4096 * 70, 0x20);
  // Gives neighbouring records different contents, 0 to 15 and then from 0 again, so a record put
  // together from the wrong pieces changes the listing.
  for (std::size_t n = 0; n < 70; ++n)
    database[n * 4096 + 1262] = static_cast<std::uint8_t>(n % 16);
  for (fakes::FakeFileSystem* files : {&whole, &pieces}) {
    files->addDirectory("B\\MWORK");
    files->setFile("B\\MWORK\\FAREA.DAT", database);
  }
  // 4096 is not a multiple of 1300, so the pieces end inside records: three of them make 3900
  // bytes, and the last 196 must come from a further read.
  pieces.shortRead(1, 1300, fakes::Repeat::fromThenOn);
  pieces.holdByAnotherRun("B\\MWORK\\FAREA.DAT");
  farea::FareaOutput fromWhole;
  farea::FareaOutput fromPieces;
  ASSERT_EQ(farea::runFarea({"list", "B", "--json"}, whole, {}, fromWhole), 0) << fromWhole.err;
  ASSERT_EQ(farea::runFarea({"list", "B", "--json"}, pieces, {}, fromPieces), 0) << fromPieces.err;
  EXPECT_EQ(fromPieces.out, fromWhole.out);
  // Shows that the short reads really took place; otherwise the equal listings would prove
  // nothing.
  EXPECT_GT(pieces.callCount(fakes::FileCall::readAt), whole.callCount(fakes::FileCall::readAt));
  EXPECT_EQ(pieces.callCount(fakes::FileCall::openExclusive), 0);
}

TEST(FareaRefusalTest, ABadCommandLineShowsTheUsage) {
  // Covers no words at all, a missing or surplus operand, an unknown verb or option, an empty base
  // and an option without a verb. None of them gets as far as looking for the base B, which would
  // give another status.
  const std::vector<std::vector<std::string>> bad = {
      {},       {"list"},      {"list", "B", "extra"},  {"show", "B"}, {"plan", "B"},
      {"diff"}, {"frob", "B"}, {"list", "B", "--yaml"}, {"list", ""},  {"--json"},
  };
  for (const auto& words : bad) {
    const FareaResult result = runFareaWords(words);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("usage: farea list BASE", 0), 0u) << result.err;
  }
  // The same usage text, but asked for: it goes to standard output with status 0 instead of
  // standard error with 2.
  const FareaResult help = runFareaWords({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: farea list BASE", 0), 0u) << help.out;
}

}  // namespace
}  // namespace cdmark::farea_test
