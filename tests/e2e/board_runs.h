#pragma once
// Runs of the real cdmark on a board, the way an operator goes through them: answering the
// question when it comes, and reading the progress of the marking pass off the screen.

#include <string>
#include <string_view>

#include "e2e/cdmark_run.h"
#include "e2e/pty_session.h"

namespace cdmark::e2e {

inline constexpr char kQuestion[] = "Continue [Y/N]?";
inline constexpr char kCopied[] = "        1 file(s) copied.";

// Waits for the question and types `answer` and Enter; false when the question never came.
bool answerQuestion(PtySession& session, std::string_view answer);

// Starts a run, answers the question with `answer` when it comes, and waits for the end.
FinishedRun runAnswering(const RunSetup& setup, std::string_view answer);

// The number of the last "Processing File Area #" line on the screen, 0 while there is none.
// The pass prints that line before it opens the area, so every area before it is complete.
int lastAreaShown(const PtySession& session);
int lastAreaShown(const FinishedRun& run);

// The row that begins with "Error", or the empty text when no failure was reported.
std::string failureReportOf(const FinishedRun& run);

}  // namespace cdmark::e2e
