// The rules both programs take from one place: which area is marked, which put a CD in use,
// how many areas a run numbers and which copy commands an outside interpreter is not given.

#include "areadb/marking_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"

namespace cdmark::marking_rules {
namespace {

// One value of the flags byte and the two findings expected from it. Eligibility itself is not
// listed, because the test derives it from these two.
struct FlagsCase {
  const char* what;
  std::uint8_t areaFlags;
  bool flagBit1Clear;
  bool alreadyOffline;
};

void PrintTo(const FlagsCase& c, std::ostream* out) { *out << c.what; }

class EligibilityTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(EligibilityTest, OnlyFlagBit1WithoutTheOfflineFlagIsMarked) {
  AreaRecord record = blankAreaRecord();
  record.bytes[area_layout::kAreaFlagsOffset] = GetParam().areaFlags;
  const Eligibility found = eligibilityOf(record);
  EXPECT_EQ(found.flagBit1Clear, GetParam().flagBit1Clear);
  EXPECT_EQ(found.alreadyOffline, GetParam().alreadyOffline);
  // Either finding alone rules the area out. With 0x0A, bit 1 is set (0x02) but so is the offline
  // flag (0x08), so the area is not eligible.
  EXPECT_EQ(found.eligible(), !GetParam().flagBit1Clear && !GetParam().alreadyOffline);
}

// 0xF7 is every bit but 0x08 and stays eligible, which shows that the other six bits are ignored.
// 0x08 yields both findings at once, so neither check may hide the other.
INSTANTIATE_TEST_SUITE_P(AreaFlags, EligibilityTest,
                         ::testing::Values(FlagsCase{"flag bit 1 only", 0x02, false, false},
                                           FlagsCase{"every other bit too", 0xF7, false, false},
                                           FlagsCase{"no flag", 0x00, true, false},
                                           FlagsCase{"offline only", 0x08, true, true},
                                           FlagsCase{"offline and bit 1", 0x0A, false, true},
                                           FlagsCase{"all bits", 0xFF, false, true}),
                         case_names::whatOf<FlagsCase>);

TEST(CarriesCdTest, TheOfflineCdNumberAloneDecides) {
  AreaRecord record = blankAreaRecord();
  // One byte is enough for a number below 256, as the number is stored low byte first and the rest
  // of the record is blank.
  record.bytes[area_layout::kOfflineCdOffset] = 7;
  EXPECT_TRUE(carriesCd(record, 7));
  EXPECT_FALSE(carriesCd(record, 8));
  record.bytes[area_layout::kAreaFlagsOffset] = 0x00;  // flags play no part
  EXPECT_TRUE(carriesCd(record, 7));
}

// A single space counts wherever it stands, even as the whole path; a tab does not, and an empty
// path holds none.
TEST(BlankRuleTest, OnlyASpaceSplitsTheCommandLine) {
  EXPECT_TRUE(holdsBlank("C:\\B BS"));
  EXPECT_TRUE(holdsBlank(" "));
  EXPECT_FALSE(holdsBlank("C:\\B\tBS"));
  EXPECT_FALSE(holdsBlank(""));
}

// 32767 is the largest signed 16-bit value and is still allowed, so the comparison must be
// strictly greater; 32768 is the first count refused.
TEST(AreaLimitTest, SixteenBitRecordNumbersEndAt32767) {
  EXPECT_FALSE(isTooManyAreas(0));
  EXPECT_FALSE(isTooManyAreas(32767));
  EXPECT_TRUE(isTooManyAreas(32768));
  EXPECT_EQ(kTooManyAreasFailure, FailureCode::numberOutOfRange);
}

// basePath is a std::string because some cases are built by length, such as 43 times 'B'.
struct BaseCase {
  const char* what;
  std::string basePath;
  CommandRefusal refusal;
};

void PrintTo(const BaseCase& c, std::ostream* out) { *out << c.what; }

class CommandRefusalTest : public ::testing::TestWithParam<BaseCase> {};

TEST_P(CommandRefusalTest, RefusesWhatAnOutsideInterpreterWouldCutOrRead) {
  EXPECT_EQ(externalCommandRefusal(GetParam().basePath), GetParam().refusal);
}

// The command is COPY and a blank (5), the base, 16 characters of database name, a blank, the base
// again and 16 of backup name: 38 + 2 * length. So 43 gives 124 and passes, while 44 gives 126 and
// is too long. In the literals the S ends a hex escape; a letter A to F there would be read into
// it.
INSTANTIATE_TEST_SUITE_P(
    BasePaths, CommandRefusalTest,
    ::testing::Values(
        BaseCase{"plain", "C:\\BBS", CommandRefusal::none},
        BaseCase{"43 characters fill 124", std::string(43, 'B'), CommandRefusal::none},
        BaseCase{"44 characters", std::string(44, 'B'), CommandRefusal::tooLong},
        BaseCase{"redirection", "C:\\B>S", CommandRefusal::interpreterSyntax},
        BaseCase{"percent", "%BBS%", CommandRefusal::interpreterSyntax},
        BaseCase{"quote", "C:\\\"BBS", CommandRefusal::interpreterSyntax},
        BaseCase{"tab", "C:\\B\tS", CommandRefusal::controlByte},
        BaseCase{"line feed", "C:\\B\nS", CommandRefusal::controlByte},
        BaseCase{"escape", "C:\\B\x1bS", CommandRefusal::controlByte},
        BaseCase{"delete", "C:\\B\x7fS", CommandRefusal::controlByte},
        BaseCase{"byte 128 and above are no control", "C:\\B\x80\xffS", CommandRefusal::none}),
    case_names::whatOf<BaseCase>);

// cmd.exe reads more into a COPY command than the DOS interpreter does.
constexpr std::string_view kCmdSyntax = "<>|&^\"%+/,;=!()";

TEST(CommandRefusalTest, CmdsOwnSyntaxIsNeverHandedToIt) {
  for (const char* basePath : {"C:\\B+S", "C:/BBS", "C:\\B,S", "C:\\B;S", "C:\\B=S", "C:\\B!S!",
                               "C:\\B(1)", "C:\\B&S", "%TEMP%"}) {
    EXPECT_EQ(externalCommandRefusal(basePath, kCmdSyntax), CommandRefusal::interpreterSyntax)
        << basePath;
  }
  // A dot, digits, a hyphen, an underscore, a colon and a backslash must stay usable, so adding
  // one of them to the syntax list fails here.
  EXPECT_EQ(externalCommandRefusal("C:\\BBS.1\\FILES-2_x", kCmdSyntax), CommandRefusal::none);
}

struct CopyDecisionCase {
  const char* what;
  std::string basePath;
  bool comspecSet;
  bool systemSetsComspec;
  CopyRoute route;
  // Kept apart from the route because the built-in copy is chosen for two reasons: no interpreter
  // is named (none), or the command does not suit the one the system set.
  CommandRefusal unfit;
};

void PrintTo(const CopyDecisionCase& c, std::ostream* out) { *out << c.what; }

class CopyDecisionTest : public ::testing::TestWithParam<CopyDecisionCase> {};

TEST_P(CopyDecisionTest, NamesWhoMakesTheBackup) {
  const CopyDecisionCase& c = GetParam();
  const CopyDecision decision =
      copyDecisionFor(c.basePath, c.comspecSet, c.systemSetsComspec, kCmdSyntax);
  EXPECT_EQ(decision.route, c.route);
  EXPECT_EQ(decision.unfitForInterpreter, c.unfit);
}

// 60 characters would make a command of 158, yet no refusal is reported: without COMSPEC the
// path's fitness does not count. With it, an unfit command is refused where COMSPEC was chosen and
// falls back to the built-in copy where the system sets it.
INSTANTIATE_TEST_SUITE_P(
    Hosts, CopyDecisionTest,
    ::testing::Values(CopyDecisionCase{"no interpreter named", std::string(60, 'B'), false, false,
                                       CopyRoute::builtinCopy, CommandRefusal::none},
                      CopyDecisionCase{"fit for the interpreter", "C:\\BBS", true, true,
                                       CopyRoute::outsideInterpreter, CommandRefusal::none},
                      CopyDecisionCase{"too long where COMSPEC is chosen", std::string(44, 'B'),
                                       true, false, CopyRoute::refused, CommandRefusal::tooLong},
                      CopyDecisionCase{"too long where the system sets it", std::string(44, 'B'),
                                       true, true, CopyRoute::builtinCopy, CommandRefusal::tooLong},
                      CopyDecisionCase{"syntax where COMSPEC is chosen", "C:\\B&S", true, false,
                                       CopyRoute::refused, CommandRefusal::interpreterSyntax},
                      CopyDecisionCase{"syntax where the system sets it", "C:\\B&S", true, true,
                                       CopyRoute::builtinCopy, CommandRefusal::interpreterSyntax},
                      CopyDecisionCase{"control byte where the system sets it", "C:\\B\tS", true,
                                       true, CopyRoute::builtinCopy, CommandRefusal::controlByte}),
    case_names::whatOf<CopyDecisionCase>);

TEST(CopyCommandTest, CopiesTheDatabaseBesideItselfWithTheBaseAsTyped) {
  EXPECT_EQ(copyCommandFor("c:\\bbs"), "COPY c:\\bbs\\MWORK\\FAREA.DAT c:\\bbs\\MWORK\\FAREA.002");
}

}  // namespace
}  // namespace cdmark::marking_rules
