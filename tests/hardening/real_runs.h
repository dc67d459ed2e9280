#pragma once
// Runs of the real program over a RealBoard in a pseudo-terminal, with no seam between it and
// the host, and the judgement of each: what it left of the board, and how it ended.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e/cdmark_run.h"
#include "hardening/board_image.h"
#include "hardening/real_board.h"

namespace cdmark::hardening {

inline constexpr std::int16_t kRealRunCd = 7;

// Built with AddressSanitizer, the program refuses a library preloaded ahead of the
// sanitizer's runtime: the runs that preload one are skipped there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

// "cdmark <base> 7" with the built-in interpreter, and `environment` added for the program.
e2e::RunSetup runOver(const RealBoard& board, std::map<std::string, std::string> environment = {});

// Runs `argv`, a command that runs the program inside it, in a pseudo-terminal as CdmarkRun
// runs the program itself (no sound device, no COMSPEC), and collects what the run left.
e2e::FinishedRun runWrappedInPty(std::vector<std::string> argv);

struct Report {
  int code = 0;
  unsigned location = 0;
};
// The failure report, wherever the run wrote it: on the screen, or in the lines logged on
// standard error (or standard output) when the program had no terminal.
std::optional<Report> reportOf(const e2e::FinishedRun& run);

// Everything the run lost: records neither as they were nor exactly marked, bytes past the last
// whole record, FAREA.002 other than absent, the earlier backup or a whole copy, stray files.
struct BoardAfter {
  DatabaseVerdict database;
  std::vector<std::string> lost;
};
BoardAfter judgeBoard(const RealBoard& board, const BoardBefore& before);

// The codes the failure tables may give at a report's location, for a run whose host refused a
// call with the errno `hostError`.
using AllowedCodes = std::function<std::set<int>(unsigned location)>;
AllowedCodes codesForHostError(int hostError);

// Whether the run ended as it may: exit status 0 with every eligible area marked and a whole
// backup, or the failure report with an allowed code and that code as the exit status; never
// by a signal; the terminal's mode as it was before.
std::vector<std::string> howItEnded(const e2e::FinishedRun& run, const BoardAfter& after,
                                    const AllowedCodes& allowed);

}  // namespace cdmark::hardening
