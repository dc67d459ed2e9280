/*
 * Judges areas and copy commands from the values passed in. The eligibility overloads all end in
 * the one that takes two flags, so a record and an AreaFile are judged alike. The copy decision
 * rests on the refusal check, which measures the very command copyCommandFor builds.
 */
#include "areadb/marking_rules.h"

#include <string_view>

#include "areadb/area_fields.h"

namespace cdmark::marking_rules {
namespace {

constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kDelete = 127;

bool holdsControlByte(const Text& text) {
  for (const char c : text) {
    // Where char is signed, bytes from 128 up would be negative without this cast and pass for
    // control bytes.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte == kDelete) return true;
  }
  return false;
}

}  // namespace

bool holdsBlank(std::string_view basePath) { return basePath.find(' ') != std::string_view::npos; }

Eligibility eligibilityOf(std::int16_t flagBit1, std::int16_t offlineFlag) {
  return {flagBit1 == 0, offlineFlag == 1};
}

Eligibility eligibilityOf(const AreaRecord& record) {
  return eligibilityOf(record_fields::getFlagBit1(record), record_fields::getOfflineFlag(record));
}

Eligibility eligibilityOf(const AreaFile& file) {
  return eligibilityOf(getFlagBit1(file), getOfflineFlag(file));
}

bool carriesCd(const AreaRecord& record, std::int16_t cdNumber) {
  return record_fields::getOfflineCd(record) == cdNumber;
}

Text copyCommandFor(const Text& basePath) {
  return concat(concat(concat(concat("COPY ", basePath), "\\MWORK\\FAREA.DAT "), basePath),
                "\\MWORK\\FAREA.002");
}

CommandRefusal externalCommandRefusal(const Text& basePath, std::string_view syntax) {
  // The path counts twice beside 38 fixed characters: 43 characters make 124 and fit, 44 make 126
  // and are too long. The first reason found is the one reported.
  if (copyCommandFor(basePath).size() > kExternalCommandLimit) return CommandRefusal::tooLong;
  if (basePath.find_first_of(syntax) != Text::npos) return CommandRefusal::interpreterSyntax;
  if (holdsControlByte(basePath)) return CommandRefusal::controlByte;
  return CommandRefusal::none;
}

CopyDecision copyDecisionFor(const Text& basePath, bool comspecSet, bool systemSetsComspec,
                             std::string_view syntax) {
  // Without COMSPEC the path is not checked, as no interpreter will read it.
  if (!comspecSet) return {CopyRoute::builtinCopy, CommandRefusal::none};
  const CommandRefusal unfit = externalCommandRefusal(basePath, syntax);
  if (unfit == CommandRefusal::none) return {CopyRoute::outsideInterpreter, unfit};
  return {systemSetsComspec ? CopyRoute::builtinCopy : CopyRoute::refused, unfit};
}

}  // namespace cdmark::marking_rules
