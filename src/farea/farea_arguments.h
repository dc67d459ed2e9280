#pragma once
// farea's command line: a command, the board's base path, the command's own operand, and the
// --json switch, which may stand anywhere after the command.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text.h"

namespace cdmark::farea {

enum class FareaCommand { help, version, list, show, plan, diff, restore };

struct FareaRequest {
  FareaCommand command = FareaCommand::help;
  Text basePath;
  std::string operand;  // show: the area number, plan: the CD number
  bool json = false;
};

inline constexpr std::string_view kUsage =
    "usage: farea list BASE [--json]\n"
    "       farea show BASE AREA [--json]\n"
    "       farea plan BASE CD [--json]\n"
    "       farea diff BASE [--json]\n"
    "       farea restore BASE\n"
    "       farea --help | -h | --version | -V\n"
    "BASE is the board's base path, as given to cdmark; the database is FAREA.DAT\n"
    "in its MWORK directory. Every verb but restore only reads: it never changes,\n"
    "creates or locks a file. restore puts back the backup FAREA.002 of cdmark's\n"
    "last run, once it has checked that it is this board's copy from before that\n"
    "run, and only while no run holds the board.\n";

// Nothing when the words (those after the program's name) are no farea command line.
std::optional<FareaRequest> parseFareaArguments(const std::vector<std::string>& words);

// An area number as typed: decimal digits only. Nothing for anything else, or for a number too
// large to be one.
std::optional<std::int64_t> parseAreaNumber(std::string_view text);

// The CD number read exactly as cdmark reads it from its command line (so 7.4 is 7 and 1e3 is
// 1000); nothing when cdmark would reject it with "Invalid Offline CD Number!".
std::optional<std::int16_t> parseCdNumber(const std::string& text);

}  // namespace cdmark::farea
