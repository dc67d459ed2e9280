#include "e2e/board_runs.h"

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

template <typename RowOf>
int lastAreaIn(int rows, RowOf rowOf) {
  for (int i = rows; i >= 1; --i) {
    if (const int area = areaOfRow(rowOf(i)); area > 0) return area;
  }
  return 0;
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
