// The tail after the program's name on a command line kept whole (Windows), the name ended as
// the C runtime ends it.

#include "process/typed_tail.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_names.h"

namespace cdmark {
namespace {

// The name goes to gtest unchanged through nameOf, so it must be unique in the table and hold only
// letters, digits and underscores.
struct TypedTailCase {
  const char* name;
  std::u32string commandLine;
  std::u32string tail;
};

// gtest finds this through the argument's namespace, so it has to stay beside TypedTailCase.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const TypedTailCase& c, std::ostream* out) { *out << c.name; }

class TypedTailTest : public ::testing::TestWithParam<TypedTailCase> {};

TEST_P(TypedTailTest, IsWhatFollowsTheProgramsName) {
  EXPECT_EQ(textAfterProgramName(GetParam().commandLine), GetParam().tail);
}

// The blank or tab that ends a plain name is the first character of the tail, while a closing
// quote still belongs to the name: "cdmark"D:\BOARD 7 leaves D:\BOARD 7 with nothing before it. A
// quote counts only as the first character, so cd"mark ends at its blank.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, TypedTailTest,
    ::testing::Values(
        TypedTailCase{"PlainNameEndsAtTheBlank", U"cdmark D:\\BOARD 7", U" D:\\BOARD 7"},
        TypedTailCase{"TabKeptInTheTail", U"cdmark.exe D:\\BOARD\t7", U" D:\\BOARD\t7"},
        TypedTailCase{"RunsOfBlanksAndQuotesKept", U"cdmark  \"D:\\BOARD\"   7 ",
                      U"  \"D:\\BOARD\"   7 "},
        TypedTailCase{"QuotedNameWithABlankEndsAtItsClosingQuote",
                      U"\"C:\\Program Files\\cdmark\\cdmark.exe\" D:\\BOARD 7", U" D:\\BOARD 7"},
        TypedTailCase{"QuotedNameFollowedDirectly", U"\"cdmark\"D:\\BOARD 7", U"D:\\BOARD 7"},
        TypedTailCase{"PlainNameEndsAtATabThatStartsTheTail", U"cdmark\tD:\\BOARD 7",
                      U"\tD:\\BOARD 7"},
        TypedTailCase{"NameAlone", U"cdmark.exe", U""},
        TypedTailCase{"QuotedNameAlone", U"\"cdmark.exe\"", U""},
        TypedTailCase{"QuoteNeverClosedIsAllName", U"\"cdmark.exe D:\\BOARD 7", U""},
        TypedTailCase{"QuoteInsideAPlainNameDoesNotOpenOne", U"cd\"mark D:\\BOARD 7",
                      U" D:\\BOARD 7"},
        TypedTailCase{"EmptyLine", U"", U""}),
    case_names::nameOf<TypedTailCase>);

}  // namespace
}  // namespace cdmark
