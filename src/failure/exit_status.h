#pragma once
// Exit statuses handed to the host by both programs, so that a calling script can tell each end
// of a run apart. A run that ends with the failure report exits with its failure code (5-241),
// which none of these takes.

namespace cdmark::exit_status {

inline constexpr int success = 0;              // the marking pass ran to its end; --help, --version
inline constexpr int declinedAnswer = 1;       // the question was answered no: nothing changed
inline constexpr int rejectedCommandLine = 2;  // the command line was refused: nothing opened
inline constexpr int brokenOff = 130;          // Ctrl+Break or an ending signal, wherever it landed

// farea's own: a diff that finds the database and its backup differ, and a restore refused
// because FAREA.002 is not this board's backup. Its other ends are the ones above (success,
// rejectedCommandLine) and the failure codes.
inline constexpr int differencesFound = 1;
inline constexpr int backupNotThisBoards = 3;

}  // namespace cdmark::exit_status
