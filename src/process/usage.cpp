/*
 * Builds the usage and version texts and decides whether a command line asks for one of them. The
 * caller gets a string to print, or nothing when the arguments are to be treated as a run; nothing
 * is printed here. The usage text has two variants, chosen at compile time by host, which describe
 * the same exit statuses and so have to be changed together.
 */
#include "process/usage.h"

#ifndef CDMARK_VERSION
#error "CDMARK_VERSION is set by the build, from the project's version"
#endif

namespace cdmark {

std::string usageLine() { return "usage: cdmark BASEPATH CDNUMBER"; }

#ifdef _WIN32
// The words a Windows user meets: backslashes, the console, %ERRORLEVEL%, Ctrl+Break.
std::string usageText() {
  return usageLine() +
         "\n"
         "Marks every eligible file area of BASEPATH\\MWORK\\FAREA.DAT as offline on CD\n"
         "CDNUMBER (1 to 9999), after backing the database up to FAREA.002.\n"
         "BASEPATH cannot hold a blank. When some area already carries CDNUMBER, cdmark\n"
         "asks \"Continue [Y/N]\"; when standard input is not a console, its first line\n"
         "answers.\n"
         "\n"
         "Exit status (%ERRORLEVEL%): 0 the areas were marked; 1 the answer was no,\n"
         "nothing changed; 2 the command line was refused; 130 broken off (Ctrl+Break,\n"
         "or the console window closed); any other number is the code of the failure\n"
         "report (\"Error 76 at pgm-ctr: 203\").\n"
         "\n"
         "  cdmark /?         this text\n"
         "  cdmark --version  the version\n";
}
#else
std::string usageText() {
  return usageLine() +
         "\n"
         "Marks every eligible file area of BASEPATH/MWORK/FAREA.DAT as offline on CD\n"
         "CDNUMBER (1 to 9999), after backing the database up to FAREA.002.\n"
         "BASEPATH cannot hold a blank. When some area already carries CDNUMBER, cdmark\n"
         "asks \"Continue [Y/N]\"; when standard input is not a terminal, its first line\n"
         "answers.\n"
         "\n"
         "Exit status: 0 the areas were marked; 1 the answer was no, nothing changed;\n"
         "2 the command line was refused; 130 broken off (Ctrl+\\ or a signal); any other\n"
         "number is the code of the failure report (\"Error 76 at pgm-ctr: 203\").\n"
         "\n"
         "  cdmark --help, -h     this text\n"
         "  cdmark --version, -V  the version\n";
}
#endif

std::string versionText() { return versionTextOf("cdmark"); }

std::string versionTextOf(std::string_view program) {
  // CDMARK_VERSION must expand to something a std::string can be joined with, such as a quoted
  // literal; a bare 1.2 would not compile.
  return std::string(program) + " " + CDMARK_VERSION + "\n";
}

std::optional<std::string> informationAskedFor(const std::vector<std::string>& arguments) {
  // A help word beside other arguments is left to the run: "--help 5" gives nothing here.
  if (arguments.size() != 1) return std::nullopt;
  // "/?" is where a Windows user starts, and names no board anywhere.
  const std::string& word = arguments.front();
  // The match is exact, so "-H" or "--Help" counts as a run's argument.
  if (word == "--help" || word == "-h" || word == "/?") return usageText();
  if (word == "--version" || word == "-V") return versionText();
  return std::nullopt;
}

}  // namespace cdmark
