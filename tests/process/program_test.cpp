/*
 * Runs small bodies through runProgram and checks what a run leaves: its exit status, the report
 * on the screen and the closing of the files. A body may return, end through endProgram, raise a
 * failure or throw std::bad_alloc; the failures end in an error line whose number is also the exit
 * status. A pending failure lives outside the objects made here, so it is emptied before and after
 * each test.
 */
#include "process/program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

#include "console/console.h"
#include "console/screen_model.h"
#include "console/text.h"
#include "failure/pending_failure.h"
#include "failure/run_end.h"
#include "fakes/fake_console_services.h"
#include "support/screen_rows.h"

namespace cdmark {
namespace {

using testing::rowText;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { takePendingFailure(); }
  void TearDown() override { takePendingFailure(); }

  int run(const std::function<void()>& body) {
    // A counter stands in for closing the files, so a test can see that it happened once per run
    // and not twice.
    ProgramParts parts{console, [this] { ++filesClosed; }};
    return runProgram(parts, body).exitStatus;
  }
  std::string row(int number) const { return rowText(console.screen(), number); }

  fakes::FakeConsoleServices fakes;
  Console console{fakes.services()};
  int filesClosed = 0;
};

TEST_F(ProgramTest, ABodyThatReturnsEndsLikeEndProgram) {
  EXPECT_EQ(run([] {}), 0);
  EXPECT_EQ(filesClosed, 1);
}

TEST_F(ProgramTest, EndProgramGivesItsExitStatus) {
  EXPECT_EQ(run([] { endProgram(exit_status::rejectedCommandLine); }), 2);
  EXPECT_EQ(filesClosed, 1);
  EXPECT_EQ(run([] { endProgram(); }), 0);
  EXPECT_EQ(filesClosed, 2);
}

TEST_F(ProgramTest, AFailureIsReportedOnANewLineAndIsTheExitStatus) {
  const int status = run([this] {
    console.clearScreen();
    console.printText("Processing File Area #");
    console.printNumber(1);
    raiseFailure(FailureCode::pathNotFound, FailureLocation::writeTransfer);
  });
  EXPECT_EQ(status, 76);
  // The space before the 1 comes from printNumber; the text printed ahead of it ends with the #.
  EXPECT_EQ(row(1), "Processing File Area # 1");
  EXPECT_EQ(row(2), "Error 76 at pgm-ctr: 207");
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(filesClosed, 1);
  // No line end after the report: the cursor stays after its last digit.
  const OutputPosition end = console.outputPosition();
  // "Error 76 at pgm-ctr: 207" is 24 characters long, which puts the cursor at column 25.
  EXPECT_EQ(end.column, 25);
  EXPECT_EQ(end.row, 2);
}

TEST_F(ProgramTest, AFailureWithoutAPlaceShowsOnlyItsCode) {
  const int status = run([this] {
    console.clearScreen();
    raiseFailure(FailureCode::badFileNumber, FailureLocation::unknown);
  });
  EXPECT_EQ(status, 52);
  // The report always starts a new line, even from column 1.
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2), "Error 52");
}

TEST_F(ProgramTest, APendingFailureIsReportedInsteadAndCleared) {
  const int status = run([this] {
    console.clearScreen();
    std::int16_t cdNumber = 0;
    // 70000 is above the int16_t maximum of 32767. toInt16 notes failure 6 and returns, so the
    // body goes on to the raise below, whose own code must then give way to the earlier one.
    toInt16(70000, cdNumber);
    raiseFailure(FailureCode::fileNotFound, FailureLocation::commandStart);
  });
  EXPECT_EQ(status, 6);
  EXPECT_EQ(row(2), "Error 6 at pgm-ctr: 302");
  EXPECT_FALSE(takePendingFailure().has_value());
}

TEST_F(ProgramTest, APendingFailureIsForgottenWhenTheRunEndsNormally) {
  const int status = run([] {
    std::int16_t cdNumber = 0;
    toInt16(70000, cdNumber);
    endProgram();
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ProgramTest, RunningOutOfMemoryIsFailure7) {
  const int status = run([this] {
    console.clearScreen();
    throw std::bad_alloc();
  });
  EXPECT_EQ(status, 7);
  EXPECT_EQ(row(2), "Error 7 at pgm-ctr: 303");
  EXPECT_EQ(filesClosed, 1);
}

TEST_F(ProgramTest, TheReportIsWrittenEvenWithBreakPressed) {
  const int status = run([this] {
    console.clearScreen();
    // The break is set before the report is printed, so printing must not be cut off by it.
    fakes.breakFlag.set = true;
    raiseFailure(FailureCode::diskFull, FailureLocation::writeTransfer);
  });
  EXPECT_EQ(status, 61);
  EXPECT_EQ(row(2), "Error 61 at pgm-ctr: 207");
}

TEST_F(ProgramTest, AReportFromTheBottomRowScrollsTheScreen) {
  const int status = run([this] {
    console.clearScreen();
    console.printText("first");
    // 24 line ends take the cursor from row 1 to row 25. The report's new line then scrolls by
    // one: "first" is lost and "last" moves from row 25 to 24.
    for (int line = 1; line < 25; ++line) console.endLine();
    console.printText("last");
    raiseFailure(FailureCode::diskMediaFault, FailureLocation::readTransfer);
  });
  EXPECT_EQ(status, 72);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(24), "last");
  EXPECT_EQ(row(25), "Error 72 at pgm-ctr: 205");
}

}  // namespace
}  // namespace cdmark
