// The console's screen under arbitrary sequences of items, numbers, line ends, clears, output
// put back in arbitrary places, pending failures, breaks and beeps, mirrored onto a terminal.
//
// Input: two bytes choose the screen (1 to 132 columns, 1 to 50 rows); the rest is a script of
// operations and their arguments.
//
// Invariants, after every operation:
// - no crash; the only ends are the expected ones: failure 6 from a number while a failure is
//   pending, failure 5 from a negative beep count, the normal end after a break;
// - the screen keeps its W x H cells: never more rows, never fewer;
// - the cursor is inside the screen, and a pending wrap only ever stands in the last cell;
// - every cell has attribute 7;
// - an item that fits on one row is written whole on one row, ending where the cursor stands
//   (or in the last cell, with the wrap pending);
// - no byte sent to the terminal is a control code, apart from the CR LF of a scroll.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/screen_model.h"
#include "console/text.h"
#include "fakes/fake_console_services.h"
#include "fuzz_check.h"
#include "failure/failure_codes.h"
#include "failure/pending_failure.h"
#include "failure/run_end.h"

namespace {

using cdmark::fuzz::require;

enum class Operation {
  printText,
  printNumber,
  endLine,
  clearScreen,
  writeUnchecked,
  restoreOutputPosition,
  storeNumber,
  pressBreak,
  beep,
  kMaxValue = beep,
};

void checkScreen(const cdmark::ScreenModel& screen, int columns, int rows) {
  require(screen.columns() == columns && screen.rows() == rows, "the screen keeps its size");
  require(screen.cursorColumn() >= 1 && screen.cursorColumn() <= columns,
          "cursor column inside the screen");
  require(screen.cursorRow() >= 1 && screen.cursorRow() <= rows, "cursor row inside the screen");
  require(!screen.wrapPending() || (screen.cursorColumn() == columns && screen.cursorRow() == rows),
          "a wrap is pending only in the last cell");
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      require(screen.cell(column, row).attribute == cdmark::kGreyOnBlack,
              "every cell has attribute 7");
    }
  }
}

// Every byte sent is part of a glyph or of the fake's printable controls; a control code
// appears only as the CR LF of a scroll.
void checkSent(cdmark::fakes::FakeTerminal& terminal) {
  for (const std::string& write : terminal.writes) {
    for (std::size_t i = 0; i < write.size(); ++i) {
      const auto byte = static_cast<unsigned char>(write[i]);
      if (byte >= 0x20 && byte != 0x7F) continue;
      const bool scroll = byte == '\r' && i + 1 < write.size() && write[i + 1] == '\n';
      require(scroll, "no control code is sent but the CR LF of a scroll");
      ++i;
    }
  }
  terminal.writes.clear();
}

// An item of at most W bytes stands whole on one row and ends just before the cursor: at the
// end of the row above when it filled its row's last cell, in the last cell when a wrap waits.
void checkWholeItem(const cdmark::ScreenModel& screen, const cdmark::Text& item) {
  const auto length = static_cast<int>(item.size());
  if (length == 0 || length > screen.columns()) return;
  int row = screen.cursorRow();
  int last = screen.cursorColumn() - 1;
  if (screen.wrapPending()) {
    last = screen.columns();
  } else if (last == 0) {
    require(row > 1, "an item that filled its row's last cell leaves the cursor below it");
    --row;
    last = screen.columns();
  }
  require(last >= length, "an item that fits on a row is not split across rows");
  for (int i = 0; i < length; ++i) {
    require(screen.cell(last - length + 1 + i, row).byte == static_cast<std::uint8_t>(item[i]),
            "an item that fits on a row stands whole before the cursor");
  }
}

cdmark::Text takeItem(FuzzedDataProvider& script, int columns) {
  const auto length = script.ConsumeIntegralInRange<std::size_t>(0, 3 * columns + 2);
  return script.ConsumeBytesAsString(length);
}

// One console played by the script, with what its next operations must lead to.
class ScriptedConsole {
 public:
  ScriptedConsole(FuzzedDataProvider& script, int columns, int rows)
      : script_(script), fake_({columns, rows}), console_(fake_.services()) {}

  void play(Operation operation) {
    std::optional<cdmark::FailureCode> failure;
    bool ended = false;
    try {
      perform(operation);
    } catch (const cdmark::ProgramEnd&) {
      ended = true;
    } catch (const cdmark::Failure& raised) {
      failure = raised.code;
    }
    checkEnd(operation, ended, failure);
    checkScreen(console_.screen(), fake_.terminal.size().columns, fake_.terminal.size().rows);
    checkSent(fake_.terminal);
  }

 private:
  void perform(Operation operation) {
    const cdmark::ScreenModel& screen = console_.screen();
    switch (operation) {
      case Operation::printText: {
        const cdmark::Text item = takeItem(script_, screen.columns());
        console_.printText(item);
        checkWholeItem(screen, item);
        break;
      }
      case Operation::printNumber:
        console_.printNumber(script_.ConsumeIntegral<std::int16_t>());
        break;
      case Operation::endLine:
        console_.endLine();
        break;
      case Operation::clearScreen:
        console_.clearScreen();
        break;
      case Operation::writeUnchecked:
        console_.writeUnchecked(takeItem(script_, screen.columns()));
        break;
      case Operation::restoreOutputPosition:
        console_.restoreOutputPosition({script_.ConsumeIntegralInRange(-2, screen.columns() + 2),
                                        script_.ConsumeIntegralInRange(-2, screen.rows() + 2),
                                        script_.ConsumeBool()});
        break;
      case Operation::storeNumber:
        storeNumber();
        break;
      case Operation::pressBreak:
        fake_.breakFlag.set = true;
        breakPending_ = true;
        break;
      case Operation::beep:
        beepCount_ = script_.ConsumeIntegralInRange<std::int16_t>(-2, 2);
        console_.beep(beepCount_);
        break;
    }
  }

  // A number out of range leaves a failure pending; one already pending stays so.
  void storeNumber() {
    std::int16_t variable = 0;
    cdmark::toInt16(script_.ConsumeFloatingPoint<double>(), variable);
    if (const std::optional<cdmark::FailureCode> pending = cdmark::takePendingFailure()) {
      failurePending_ = true;
      cdmark::recordPendingFailure(*pending);
    }
  }

  // A break ends the run at the next item, before a pending failure can; a pending failure is
  // raised by the next number; a negative beep count is failure 5. Nothing else ends the run.
  void checkEnd(Operation operation, bool ended, std::optional<cdmark::FailureCode> failure) {
    const bool item = operation == Operation::printText || operation == Operation::printNumber;
    if (item && breakPending_) {
      require(ended && !failure, "a break ends the run at the next item");
      breakPending_ = false;
    } else if (operation == Operation::printNumber && failurePending_) {
      require(failure == cdmark::FailureCode::numberOutOfRange,
              "a pending failure is raised by the next number");
      failurePending_ = false;
    } else if (operation == Operation::beep && beepCount_ < 0) {
      require(failure == cdmark::FailureCode::invalidRequest, "a negative beep count fails");
    } else {
      require(!ended && !failure, "nothing else ends the run");
    }
  }

  FuzzedDataProvider& script_;
  cdmark::fakes::FakeConsoleServices fake_;
  cdmark::Console console_;
  bool breakPending_ = false;
  bool failurePending_ = false;
  std::int16_t beepCount_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider script(data, size);
  const int columns = script.ConsumeIntegralInRange(1, 132);
  const int rows = script.ConsumeIntegralInRange(1, 50);
  // The pending failure is one value for the whole process: each input starts without one.
  (void)cdmark::takePendingFailure();
  ScriptedConsole console(script, columns, rows);
  while (script.remaining_bytes() > 0) console.play(script.ConsumeEnum<Operation>());
  (void)cdmark::takePendingFailure();
  return 0;
}
