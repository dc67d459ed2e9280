/*
 * Checks, with signals the process raises against itself, that a living PosixSignals turns the
 * signals in kBreakSignals into a flag, ignores broken pipes and puts the earlier actions back
 * when it ends. Signal actions belong to the whole process, so each test keeps its instance in a
 * scope of its own.
 */
#include "host/posix/posix_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>

namespace cdmark::host {
namespace {

struct sigaction currentAction(int signalNumber) {
  struct sigaction action {};
  sigaction(signalNumber, nullptr, &action);
  return action;
}

TEST(PosixSignalsTest, EachEndingSignalSetsTheFlagUntilCleared) {
  PosixSignals signals;
  for (const int signalNumber : kBreakSignals) {
    SCOPED_TRACE(signalNumber);
    EXPECT_FALSE(signals.isSet());
    // raise returns only after the handler has run, so the flag can be read at once.
    std::raise(signalNumber);
    EXPECT_TRUE(signals.isSet());
    signals.clear();
  }
  EXPECT_FALSE(signals.isSet());
}

TEST(PosixSignalsTest, HandlersLetWaitsEndInsteadOfRestartingThem) {
  PosixSignals signals;
  for (const int signalNumber : kBreakSignals) {
    SCOPED_TRACE(signalNumber);
    EXPECT_EQ(currentAction(signalNumber).sa_flags & SA_RESTART, 0);
  }
}

TEST(PosixSignalsTest, BrokenPipesAreIgnoredWhileInstalled) {
  {
    PosixSignals signals;
    EXPECT_EQ(currentAction(SIGPIPE).sa_handler, SIG_IGN);
    std::raise(SIGPIPE);  // would end the test program if it were not ignored
    EXPECT_FALSE(signals.isSet());
  }
}

extern "C" void elsewhereHandler(int) {}

TEST(PosixSignalsTest, ActionsFoundAtStartComeBack) {
  struct sigaction elsewhere {};
  elsewhere.sa_handler = elsewhereHandler;
  struct sigaction before {};
  // A handler of the test's own tells restoring the found action from merely resetting it to the
  // default.
  sigaction(SIGHUP, &elsewhere, &before);

  { PosixSignals signals; }

  EXPECT_EQ(currentAction(SIGHUP).sa_handler, elsewhereHandler);
  for (const int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) {
    EXPECT_EQ(currentAction(signalNumber).sa_handler, SIG_DFL) << signalNumber;
  }
  sigaction(SIGHUP, &before, nullptr);
}

}  // namespace
}  // namespace cdmark::host
