#include "e2e/board_runs.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace cdmark::e2e {
namespace {

constexpr std::string_view kAreaLine = "Processing File Area # ";

// The area number of a progress line; 0 for any other row.
int areaOfRow(const std::string& row) {
  if (row.rfind(kAreaLine, 0) != 0) return 0;
  return std::atoi(row.c_str() + kAreaLine.size());
}

// The highest area on the screen. A pty may hand over a line in two pieces, so the lowest
// progress line can still be cut inside its number ("Processing File Area # 96" of 960); such a
// prefix is always below the whole line above it, so the highest is the last line shown whole.
template <typename RowOf>
int lastAreaIn(int rows, RowOf rowOf) {
  int last = 0;
  for (int i = rows; i >= 1; --i) last = std::max(last, areaOfRow(rowOf(i)));
  return last;
}

}  // namespace

bool answerQuestion(PtySession& session, std::string_view answer) {
  if (!session.waitForText(kQuestion)) return false;
  session.send(std::string(answer) + "\r");
  return true;
}

FinishedRun runAnswering(const RunSetup& setup, std::string_view answer) {
  CdmarkRun run(setup);
  answerQuestion(run.session(), answer);
  return run.finish();
}

int lastAreaShown(const PtySession& session) {
  return lastAreaIn(session.rows(), [&](int i) { return session.row(i); });
}

int lastAreaShown(const FinishedRun& run) {
  return lastAreaIn(static_cast<int>(run.rows.size()), [&](int i) { return run.row(i); });
}

std::string failureReportOf(const FinishedRun& run) {
  for (const auto& row : run.rows) {
    if (row.rfind("Error ", 0) == 0) return row;
  }
  return "";
}

}  // namespace cdmark::e2e
