// The console and the clock of the Windows host, where the test runs with them: the cells
// written read back through the console's own calls, and the tick count going on.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "host/windows/windows_terminal.h"
#include "host/windows/windows_tick_clock.h"

namespace cdmark::host {
namespace {

TEST(WindowsTickClockTest, AWaitEndsOnceTheCountHasChanged) {
  WindowsTickClock clock;
  const std::uint32_t before = clock.ticks();
  clock.waitForTickChange();
  EXPECT_GT(clock.ticks(), before);
  const std::uint32_t after = clock.ticks();
  clock.waitForTickChange();
  EXPECT_GT(clock.ticks(), after);
}

class WindowsConsoleCellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!terminal.available()) GTEST_SKIP() << "no console to write on";
    output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    window = info.srWindow;
  }
  void TearDown() override {
    if (output != nullptr) CloseHandle(output);
  }

  // What the console holds in `count` cells of the window's row `row` from `column` on.
  std::wstring cellsAt(int column, int row, int count) {
    std::wstring text(static_cast<std::size_t>(count), L'\0');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(output, text.data(), static_cast<DWORD>(count),
                                COORD{static_cast<SHORT>(window.Left + column - 1),
                                      static_cast<SHORT>(window.Top + row - 1)},
                                &read);
    text.resize(read);
    return text;
  }
  WORD attributeAt(int column, int row) {
    WORD attribute = 0;
    DWORD read = 0;
    ReadConsoleOutputAttribute(output, &attribute, 1,
                               COORD{static_cast<SHORT>(window.Left + column - 1),
                                     static_cast<SHORT>(window.Top + row - 1)},
                               &read);
    return attribute;
  }

  WindowsTerminal terminal;
  HANDLE output = nullptr;
  SMALL_RECT window{};
};

TEST_F(WindowsConsoleCellsTest, TheSizeIsTheWindows) {
  EXPECT_EQ(terminal.size().columns, window.Right - window.Left + 1);
  EXPECT_EQ(terminal.size().rows, window.Bottom - window.Top + 1);
}

TEST_F(WindowsConsoleCellsTest, GlyphsLandInTheirCellsLightGreyOnBlack) {
  ConsoleCells& cells = *terminal.cells();
  cells.clear();
  cells.writeGlyphs(3, 2, u"\u263A\u2591ab");
  EXPECT_EQ(cellsAt(1, 2, 6), L"  \u263A\u2591ab");
  EXPECT_EQ(attributeAt(3, 2), FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
}

TEST_F(WindowsConsoleCellsTest, AScrollMovesTheWindowsRowsUpOne) {
  ConsoleCells& cells = *terminal.cells();
  cells.clear();
  cells.writeGlyphs(1, 2, u"second");
  cells.scrollUp();
  EXPECT_EQ(cellsAt(1, 1, 6), L"second");
  EXPECT_EQ(cellsAt(1, 2, 6), L"      ");
}

TEST_F(WindowsConsoleCellsTest, TheCursorGoesWhereItIsPlaced) {
  terminal.cells()->placeCursor(5, 3);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  EXPECT_EQ(info.dwCursorPosition.X, window.Left + 4);
  EXPECT_EQ(info.dwCursorPosition.Y, window.Top + 2);
}

// A window made smaller asks for the screen to be painted again, once, on its new size, and
// what lies past its edge is not written, so nothing wraps onto the next row.
TEST_F(WindowsConsoleCellsTest, AResizedWindowAsksForARepaintAndCutsWhatDoesNotFit) {
  ConsoleCells& cells = *terminal.cells();
  cells.clear();
  EXPECT_EQ(terminal.takeRepaintRequest(), std::nullopt);
  const SMALL_RECT before = window;
  const SMALL_RECT smaller{window.Left, window.Top, static_cast<SHORT>(window.Left + 39),
                           static_cast<SHORT>(window.Top + 9)};
  if (!SetConsoleWindowInfo(output, TRUE, &smaller)) GTEST_SKIP() << "the window cannot be resized";
  // The console may move the window within its buffer as well.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  window = info.srWindow;
  const std::optional<ScreenSize> asked = terminal.takeRepaintRequest();
  const std::optional<ScreenSize> again = terminal.takeRepaintRequest();
  cells.writeGlyphs(38, 1, u"abcdef");
  cells.writeGlyphs(1, 11, u"below");
  const std::wstring edge = cellsAt(38, 1, 6);
  const std::wstring nextRow = cellsAt(1, 2, 3);
  const std::wstring belowWindow = cellsAt(1, 11, 5);
  SetConsoleWindowInfo(output, TRUE, &before);
  ASSERT_TRUE(asked.has_value());
  EXPECT_EQ(asked->columns, 40);
  EXPECT_EQ(asked->rows, 10);
  EXPECT_EQ(again, std::nullopt);
  EXPECT_EQ(edge.substr(0, 3), L"abc");
  EXPECT_EQ(edge.find(L'd'), std::wstring::npos) << "written past the window's edge";
  EXPECT_EQ(nextRow.find(L'd'), std::wstring::npos) << "wrapped onto the next row";
  EXPECT_EQ(belowWindow.find(L'b'), std::wstring::npos) << "written below the window";
}

}  // namespace
}  // namespace cdmark::host
