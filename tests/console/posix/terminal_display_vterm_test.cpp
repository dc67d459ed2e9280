// The terminal display against a terminal that reads at its own, uneven pace: the bytes wait in
// a queue the terminal (libvterm) takes from a random share at a time, as a slow line would.
// Whatever the display sent item by item or as frames, once what it owes is given out (before a
// question, and at the end) the terminal shows exactly the model's screen.

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "console/display_steps.h"
#include "console/terminal_display.h"
#include "host/terminal.h"

namespace cdmark {
namespace {

host::TerminalControls vt100Controls() {
  host::TerminalControls controls;
  controls.clearScreen = "\x1b[H\x1b[2J";
  controls.hideCursor = "\x1b[?25l";
  controls.showCursor = "\x1b[?25h";
  controls.greyOnBlack = "\x1b[37;40m";
  controls.resetAttributes = "\x1b[m";
  controls.moveCursor = [](int row, int column) {
    return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
  };
  controls.setScrollRegion = [](int top, int bottom) {
    return "\x1b[" + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
  };
  controls.utf8 = false;
  return controls;
}

class SlowVtermTerminal : public host::Terminal {
 public:
  SlowVtermTerminal(host::ScreenSize size, std::uint32_t seed)
      : size_(size), random_(seed), vterm_(vterm_new(size.rows, size.columns)) {
    vterm_set_utf8(vterm_, 0);
    vterm_screen_reset(vterm_obtain_screen(vterm_), 1);
  }
  ~SlowVtermTerminal() override { vterm_free(vterm_); }

  bool available() const override { return true; }
  host::ScreenSize size() const override { return size_; }
  const host::TerminalControls& controls() const override { return controls_; }
  void write(std::string_view bytes) override {
    queue_.append(bytes);
    takeSome();
  }
  bool behind() override {
    takeSome();
    return !queue_.empty();
  }
  bool waitUntilTaken(std::chrono::milliseconds) override {
    take(queue_.size());
    return true;
  }
  void writeLogLine(std::string_view) override {}
  void handBack() override {}
  void takeBack() override {}

  char cellAt(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vterm_obtain_screen(vterm_), VTermPos{row - 1, column - 1}, &cell);
    return cell.chars[0] == 0 ? ' ' : static_cast<char>(cell.chars[0]);
  }
  std::pair<int, int> cursor() const {
    VTermPos at{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &at);
    return {at.col + 1, at.row + 1};
  }
  // Whether the terminal fell behind at some time.
  bool fellBehind = false;
  // While set, the terminal takes nothing: a line that has stalled for a while.
  bool stalled = false;

 private:
  void takeSome() {
    if (stalled || queue_.empty()) return;
    std::uniform_int_distribution<std::size_t> share(0, queue_.size());
    take(share(random_));
  }
  void take(std::size_t count) {
    vterm_input_write(vterm_, queue_.data(), count);
    queue_.erase(0, count);
    fellBehind = fellBehind || !queue_.empty();
  }

  host::ScreenSize size_;
  std::mt19937 random_;
  VTerm* vterm_;
  host::TerminalControls controls_ = vt100Controls();
  std::string queue_;
};

struct SizeCase {
  const char* name;
  host::ScreenSize terminal;
};

class TerminalDisplayVtermTest : public ::testing::TestWithParam<SizeCase> {};

// Printable bytes only: what a cell shows is then the byte itself.
std::string randomText(std::mt19937& random) {
  std::uniform_int_distribution<int> length(0, 14);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string text(static_cast<std::size_t>(length(random)), ' ');
  for (char& c : text) c = static_cast<char>(letter(random));
  return text;
}

void randomOperation(ScreenModel& screen, std::mt19937& random) {
  std::uniform_int_distribution<int> kind(0, 99);
  const int k = kind(random);
  if (k < 55) {
    screen.putText(randomText(random));
  } else if (k < 85) {
    screen.endLine();
  } else if (k < 92) {
    screen.stepBackAndBlank();
  } else if (k < 98) {
    std::uniform_int_distribution<int> column(1, screen.columns());
    std::uniform_int_distribution<int> row(1, screen.rows());
    screen.placeCursor(column(random), row(random), false);
  } else {
    screen.clear();
  }
}

TEST_P(TerminalDisplayVtermTest,
       WhatIsOwedGivenOutLeavesTheTerminalShowingTheModelWhateverItsPace) {
  constexpr int kColumns = 20;
  constexpr int kRows = 6;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    SlowVtermTerminal terminal(GetParam().terminal, seed);
    ScreenModel screen(kColumns, kRows);
    TerminalDisplay display(terminal);
    screen.clear();
    testing::showChanges(screen, display);
    std::bernoulli_distribution stall(0.05);
    for (int step = 0; step < 300; ++step) {
      randomOperation(screen, random);
      terminal.stalled = stall(random) ? !terminal.stalled : terminal.stalled;
      testing::showChanges(screen, display);
    }
    // As before a question: what is owed given out, and the terminal left to take it all.
    display.flush(screen);
    terminal.waitUntilTaken({});
    ASSERT_TRUE(terminal.fellBehind);
    for (int row = 1; row <= kRows; ++row) {
      std::string shown;
      std::string model;
      for (int column = 1; column <= kColumns; ++column) {
        shown.push_back(terminal.cellAt(column, row));
        model.push_back(static_cast<char>(screen.cell(column, row).byte));
      }
      EXPECT_EQ(shown, model) << "row " << row;
    }
    for (int row = kRows + 1; row <= GetParam().terminal.rows; ++row) {
      for (int column = 1; column <= GetParam().terminal.columns; ++column) {
        EXPECT_EQ(terminal.cellAt(column, row), ' ') << "below the screen, row " << row;
      }
    }
    EXPECT_EQ(terminal.cursor(), (std::pair{screen.cursorColumn(), screen.cursorRow()}));
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalDisplayVtermTest,
                         ::testing::Values(SizeCase{"SameSize", {20, 6}},
                                           SizeCase{"Taller", {20, 9}}, SizeCase{"Wider", {30, 6}}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace cdmark
