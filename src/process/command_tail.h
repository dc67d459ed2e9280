#pragma once
// The command tail: what followed the program name on the command line, as DOS hands it over.

#include <string>
#include <vector>

#include "console/text.h"
#include "process/program_arguments.h"

namespace cdmark {

// The program's arguments (without its own name) joined by one blank, with the spaces at the
// front removed; tabs and spaces at the end stay, case is kept. Failure 15 when the tail is
// longer than a text can be.
Text commandTail(const std::vector<std::string>& arguments);

// The tail as typed where the host kept it, else the words joined as above; the spaces at the
// front removed either way, and failure 15 the same.
Text commandTail(const ProgramCommandLine& line);

}  // namespace cdmark
