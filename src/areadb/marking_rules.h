#pragma once
// The rules of a marking run, kept once for cdmark, which applies them, and for farea, which
// foresees them: which area the pass marks, which areas put the CD in use, how many areas the
// run can number, and which copy commands it will not hand an outside command interpreter.
// Pure rules: nothing here reads a file or ends the run.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "areadb/area_file.h"
#include "areadb/area_record.h"
#include "console/text.h"
#include "failure/failure_codes.h"
#include "host/interpreter_traits.h"

namespace cdmark::marking_rules {

// The pass marks an area whose flag bit 1 is set and whose offline flag is clear, and leaves
// every other area exactly as it was. Both tests are made for every area, so an area can fail
// both.
struct Eligibility {
  bool flagBit1Clear = false;
  bool alreadyOffline = false;

  bool eligible() const { return !flagBit1Clear && !alreadyOffline; }
};

// From the two flags as the getters give them (each 0 or 1).
Eligibility eligibilityOf(std::int16_t flagBit1, std::int16_t offlineFlag);
Eligibility eligibilityOf(const AreaRecord& record);
// The shared record's; failure 211 when the AreaFile has none.
Eligibility eligibilityOf(const AreaFile& file);

// An area puts the CD in use when its offline CD number is the CD's, whatever its flags.
bool carriesCd(const AreaRecord& record, std::int16_t cdNumber);

// The command line splits at its first blank, so a base path given as an argument of its own,
// with the CD number after it, must hold none: the split would cut the path the user quoted.
bool holdsBlank(std::string_view basePath);

// Record numbers are 16-bit: a database of more records is refused before any is read, since
// the pass could never reach the later ones.
inline constexpr std::int64_t kMostAreas = 32767;
inline constexpr FailureCode kTooManyAreasFailure = FailureCode::numberOutOfRange;
constexpr bool isTooManyAreas(std::int64_t areaCount) { return areaCount > kMostAreas; }

// "COPY <base>\MWORK\FAREA.DAT <base>\MWORK\FAREA.002", the base path as typed.
Text copyCommandFor(const Text& basePath);

// An outside interpreter is given at most 124 characters and reads its own syntax into the
// text: a copy command that would be cut, or a base path holding a character the interpreter
// treats as syntax or a control byte (below 32, or 127: a line feed ends the interpreter's
// command early, other control bytes are read by it or by the terminal it writes to), is never
// handed to it. The built-in COPY takes the command whole and reads no syntax into it.
inline constexpr std::size_t kExternalCommandLimit = 124;
inline constexpr FailureCode kCommandRefusalFailure = FailureCode::badFileName;

enum class CommandRefusal { none, tooLong, interpreterSyntax, controlByte };

// `syntax`: the characters the interpreter reads as its own syntax.
CommandRefusal externalCommandRefusal(const Text& basePath,
                                      std::string_view syntax = host::kInterpreterSyntax);

// Who makes the backup. Without COMSPEC the built-in COPY does. With it, the interpreter it
// names does when the command is whole and safe for it; when not, a host where COMSPEC is set
// only on purpose refuses the run with failure 64 before anything runs, and a host that sets
// it for every program (Windows) has the built-in COPY make the backup instead, and says so.
enum class CopyRoute { outsideInterpreter, builtinCopy, refused };

struct CopyDecision {
  CopyRoute route = CopyRoute::builtinCopy;
  CommandRefusal unfitForInterpreter = CommandRefusal::none;  // why not the interpreter
};

CopyDecision copyDecisionFor(const Text& basePath, bool comspecSet,
                             bool systemSetsComspec = host::kSystemSetsComspec,
                             std::string_view syntax = host::kInterpreterSyntax);

}  // namespace cdmark::marking_rules
