// The checker of what reaches the terminal must let through exactly what the display sends:
// a check that let a stray control pass would hide the very fault the hostile runs look for.

#include "hostile/terminal_bytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace cdmark::hostile {
namespace {

// Runs each transcript of the table through firstStrayByte and compares the offset it returns with
// the one the case names. A case with nullopt holds only controls and glyphs that must pass. The
// others expect the offset where the bad sequence starts, not where it turns out to be bad. When a
// case fails, bytesAround shows the bytes near the expected offset, or the start of the transcript
// where none was expected.
struct TranscriptCase {
  const char* name;
  std::string bytes;
  std::optional<std::size_t> stray;
};

// Google Test finds this by argument-dependent lookup, so a failure names the case instead of
// dumping its bytes.
void PrintTo(const TranscriptCase& c, std::ostream* out) { *out << c.name; }

class TerminalBytesTest : public ::testing::TestWithParam<TranscriptCase> {};

TEST_P(TerminalBytesTest, FindsTheFirstStrayByte) {
  EXPECT_EQ(firstStrayByte(GetParam().bytes), GetParam().stray)
      << bytesAround(GetParam().bytes, GetParam().stray.value_or(0));
}

constexpr char kItem[] = "\x1b[?25l\x1b[37m\x1b[40m\x1b[3;1HChecking\x1b[3;9H\x1b[?12l\x1b[?25h";

// "Nul" passes its length because a plain literal would end at the zero byte. "RawC1Introducer" is
// split because \x takes every hex digit that follows and would swallow the 2. "CutGlyph" expects
// 2, the lead byte of a three-byte sequence that lacks its last byte.
INSTANTIATE_TEST_SUITE_P(
    Transcripts, TerminalBytesTest,
    ::testing::Values(TranscriptCase{"DisplayItem", kItem, std::nullopt},
                      TranscriptCase{"ClearAndHome", "\x1b[H\x1b[2J\x1b[1;1H", std::nullopt},
                      TranscriptCase{"ScrollAndBell", "\x1b[25;1H\r\n\a\x1b(B\x1b[m", std::nullopt},
                      TranscriptCase{"ControlGlyphs", "\u263A\u2302\u25D8\u2190 \u00C7",
                                     std::nullopt},
                      TranscriptCase{"LoneEscape", "ab\x1b", 2},
                      TranscriptCase{"TitleSequence", "\x1b]0;owned\a", 0},
                      TranscriptCase{"OtherColour", "x\x1b[31m", 1},
                      TranscriptCase{"CursorPlacementCut", "\x1b[12;H", 0},
                      TranscriptCase{"CarriageReturnAlone", "ab\rc", 2},
                      TranscriptCase{"LineFeedAlone", "a\nb", 1},
                      TranscriptCase{"Backspace", "a\bb", 1}, TranscriptCase{"Delete", "a\x7f", 1},
                      TranscriptCase{"Nul", std::string("a\0b", 3), 1},
                      TranscriptCase{"RawC1Introducer",
                                     "a\x9b"
                                     "2J",
                                     1},
                      TranscriptCase{"EncodedC1Control", "a\xc2\x9b", 1},
                      TranscriptCase{"OverlongLineFeed", "\xc0\x8a", 0},
                      TranscriptCase{"CutGlyph", "ok\xe2\x98", 2},
                      TranscriptCase{"NoCodePage437Glyph", "\u4e00", 0}),
    [](const ::testing::TestParamInfo<TranscriptCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace cdmark::hostile
