// farea's standard output: a listing handed on in pieces once every area is read, nothing of it
// before, and nothing after a piece that cannot be written; the real program then ends with the
// device fault.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_file_system.h"
#include "farea/farea_board.h"
#include "farea/farea_program.h"
#include "host/make_file_system.h"

namespace cdmark::farea_test {
namespace {

// Enough areas for a table of several pieces.
constexpr int kManyAreas = 2500;

struct PiecedRun {
  int status = -1;
  std::vector<std::string> pieces;  // handed on while the command ran
  farea::FareaOutput output;
};

PiecedRun runHandingOnPieces(const std::vector<std::string>& words, host::FileSystem& files) {
  PiecedRun run;
  run.output.writeOut = [&run](std::string_view text) {
    run.pieces.emplace_back(text);
    return true;
  };
  run.status = farea::runFarea(words, files, {}, run.output);
  return run;
}

std::string joined(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) text += piece;
  return text;
}

// Both forms, each piece ending with a whole line of the table or a whole object of the array.
TEST(FareaOutputTest, AListingIsHandedOnInPiecesOfWholeEntriesThatMakeTheWholeListing) {
  TestBoard board;
  board.writeManyAreas(kManyAreas);
  const std::unique_ptr<host::FileSystem> files = host::makeFileSystem();
  for (const auto& [form, pieceEnd] :
       {std::pair{std::string(), '\n'}, {std::string("--json"), '}'}}) {
    SCOPED_TRACE(form);
    std::vector<std::string> words = {"list", board.base()};
    if (!form.empty()) words.push_back(form);
    const FareaResult whole = runFareaWords(words);

    const PiecedRun pieced = runHandingOnPieces(words, *files);

    ASSERT_EQ(pieced.status, 0) << pieced.output.err;
    ASSERT_GT(pieced.pieces.size(), 1u);
    for (const std::string& piece : pieced.pieces) EXPECT_EQ(piece.back(), pieceEnd);
    EXPECT_EQ(joined(pieced.pieces) + pieced.output.out, whole.out);
  }
}

// A listing is only handed on once the last area is read: a read that fails midway leaves not
// one row behind.
TEST(FareaOutputTest, AReadThatFailsMidwayHandsNoPieceOn) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"list", "B"}, {"list", "B", "--json"}}) {
    SCOPED_TRACE(words.back());
    fakes::FakeFileSystem files;
    files.addDirectory("B\\MWORK");
    files.setFile("B\\MWORK\\FAREA.DAT", std::vector<std::uint8_t>(4096 * kManyAreas, 0x20));
    files.failCall(fakes::FileCall::readAt, 3, 31);  // general failure, after two transfers

    const PiecedRun pieced = runHandingOnPieces(words, files);

    EXPECT_EQ(pieced.status, 57);
    EXPECT_TRUE(pieced.pieces.empty());
    EXPECT_EQ(pieced.output.out, "");
    EXPECT_NE(pieced.output.err.find("cannot read FAREA.DAT"), std::string::npos)
        << pieced.output.err;
  }
}

// Once a piece cannot be written nothing more is: not the pieces after it, nor what the text
// holds at the end.
TEST(FareaOutputTest, APieceThatCannotBeWrittenIsTheLastOneTried) {
  TestBoard board;
  board.writeManyAreas(kManyAreas);
  const std::unique_ptr<host::FileSystem> files = host::makeFileSystem();
  farea::FareaOutput output;
  int tries = 0;
  output.writeOut = [&tries](std::string_view) { return ++tries < 2; };

  EXPECT_EQ(farea::runFarea({"list", board.base()}, *files, {}, output), 0);
  output.handOnOut();

  EXPECT_EQ(tries, 2);
  EXPECT_TRUE(output.outWriteFailed);
}

}  // namespace
}  // namespace cdmark::farea_test
