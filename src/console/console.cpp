#include "console/console.h"

#include <chrono>
#include <optional>

#include "console/cell_display.h"
#include "console/key_reader.h"
#include "console/line_editor.h"
#include "console/line_log_display.h"
#include "console/line_terminal_display.h"
#include "console/number_form.h"
#include "console/screen_display.h"
#include "console/screen_model.h"
#include "console/terminal_display.h"
#include "failure/failure_codes.h"
#include "failure/failure_locations.h"
#include "failure/pending_failure.h"
#include "failure/run_end.h"

namespace cdmark {
namespace {

// The PC's timer input: the speaker's pitch and the tone's length are divisors of it.
constexpr double kTimerInputHz = 1193182.0;
constexpr double kToneHz = kTimerInputHz / 1492;
constexpr double kToneSeconds = 144 * 2048 / kTimerInputHz;
constexpr int kTickChangesPerBeep = 8;
// How often a question that waits for a key looks at the break flag.
constexpr std::chrono::milliseconds kBreakPollInterval{20};

std::unique_ptr<ScreenDisplay> makeDisplay(host::Terminal& terminal, const ScreenModel& screen) {
  if (!terminal.available()) {
    return std::make_unique<LineLogDisplay>(terminal, screen.columns(), screen.rows());
  }
  if (host::ConsoleCells* cells = terminal.cells(); cells != nullptr) {
    return std::make_unique<CellDisplay>(*cells);
  }
  if (!terminal.placesCursor()) return std::make_unique<LineTerminalDisplay>(terminal);
  return std::make_unique<TerminalDisplay>(terminal);
}

}  // namespace

struct Console::State {
  explicit State(ConsoleServices given)
      : services(given),
        screen(given.terminal.size().columns, given.terminal.size().rows),
        display(makeDisplay(given.terminal, screen)),
        keys(given.keys) {}

  // What the operations since the last mirror changed goes to the display, as one write; after
  // a resize or a continue the whole screen follows. The change list is handed back and forth,
  // so neither side asks for room again.
  void mirror() {
    screen.takeChanges(changes);
    display->show(screen, changes);
    repaintIfAsked();
  }

  void repaintIfAsked() {
    if (const std::optional<host::ScreenSize> size = services.terminal.takeRepaintRequest()) {
      display->repaint(screen, *size);
    }
  }

  // Everything placed so far given out, before the console waits or another program writes.
  void sendPlaced() {
    mirror();
    display->flush(screen);
  }

  // Until the terminal has taken all it was given: the question is on it before a key is
  // waited for, and the screen is whole before another program writes. A break ends the run
  // here, as it does wherever the console waits.
  void waitUntilShown() {
    while (!services.terminal.waitUntilTaken(kBreakPollInterval)) actOnBreak();
  }

  // The end of the run: the last frame reaches the terminal, however slowly it reads, unless a
  // break (another one, after the one that may have ended the run) says not to wait for it.
  void waitForLastFrame() {
    while (!services.terminal.waitUntilTaken(kBreakPollInterval)) {
      if (services.breakFlag.isSet()) return;
    }
  }

  // The terminal refused the screen: the question was never shown, so no key typed there
  // answers it. A script's answer does not depend on the screen and still comes.
  bool questionUnseen() const { return !keys.answersFromScript() && services.terminal.gone(); }

  // Ctrl+Break ends the run here, with every key typed ahead thrown away. What was placed
  // before it is on the screen first.
  void actOnBreak() {
    if (!services.breakFlag.isSet()) return;
    services.breakFlag.clear();
    keys.discardAll();
    mirror();
    endProgram(exit_status::brokenOff);
  }

  void placeItem(const Text& item) {
    if (needsLineEndBefore(screen, item.size())) screen.endLine();
    screen.putText(item);
  }

  void writeItem(const Text& item) {
    placeItem(item);
    mirror();
  }

  // Nothing once the keyboard has gone for good, or the terminal has.
  std::optional<Key> waitForKey() {
    sendPlaced();
    waitUntilShown();
    for (;;) {
      actOnBreak();
      if (questionUnseen()) return std::nullopt;
      repaintIfAsked();
      if (std::optional<Key> key = keys.next(kBreakPollInterval)) {
        // A key that came with the break is not acted on.
        actOnBreak();
        return key;
      }
      if (keys.ended()) return std::nullopt;
    }
  }

  // A keyboard that goes away while the line is typed gives the empty answer.
  Text readAnswerLine() {
    LineEditor editor(screen);
    while (const std::optional<Key> key = waitForKey()) {
      if (editor.apply(*key)) return editor.line();
      mirror();
    }
    return {};
  }

  ConsoleServices services;
  ScreenModel screen;
  ScreenChanges changes;
  std::unique_ptr<ScreenDisplay> display;
  KeyReader keys;
};

Console::Console(ConsoleServices services) : state_(std::make_unique<State>(services)) {}

Console::~Console() = default;

void Console::clearScreen() {
  state_->screen.clear();
  state_->mirror();
}

// A text is placed and sent with whatever the next operation writes: "Processing File Area #"
// and its number go out together. Every operation that writes, waits, hands the terminal on or
// ends the run sends it first.
void Console::printText(const Text& text) {
  state_->actOnBreak();
  state_->placeItem(text);
}

void Console::printNumber(std::int16_t number) {
  state_->actOnBreak();
  if (const std::optional<FailureCode> pending = takePendingFailure()) {
    raiseFailure(*pending, FailureLocation::pendingAtPrintNumber);
  }
  state_->writeItem(numberForm(number));
}

bool Console::breakPressed() const { return state_->services.breakFlag.isSet(); }

void Console::honourBreak() { state_->actOnBreak(); }

void Console::endLine() {
  state_->screen.endLine();
  state_->mirror();
}

void Console::beep(std::int16_t count) {
  if (count < 0) raiseFailure(FailureCode::invalidRequest, FailureLocation::beepCount);
  state_->sendPlaced();
  for (int tone = 0; tone < count; ++tone) {
    state_->services.speaker.startTone(kToneHz, kToneSeconds);
    for (int change = 0; change < kTickChangesPerBeep; ++change) {
      state_->services.clock.waitForTickChange();
    }
  }
}

bool Console::showsTheScreen() const { return state_->services.terminal.available(); }

Text Console::readKeyNoWait() {
  // A script's answer is no key typed ahead: it waits for the question.
  if (!state_->keys.available() || state_->keys.answersFromScript()) return {};
  const std::optional<Key> key = state_->keys.next(std::chrono::milliseconds{0});
  if (!key) return {};
  state_->actOnBreak();
  return key->asText();
}

void Console::flushKeyboard() {
  while (!readKeyNoWait().empty()) {
  }
}

Text Console::promptInput(const Text& prompt) {
  state_->screen.putText(prompt + "? ");
  state_->mirror();
  // With no keyboard the question reads an empty answer.
  const Text line = state_->keys.available() ? state_->readAnswerLine() : Text{};
  endLine();
  return firstField(line);
}

void Console::writeUnchecked(const Text& text) {
  state_->screen.putText(text);
  state_->mirror();
}

OutputPosition Console::outputPosition() const {
  const ScreenModel& screen = state_->screen;
  return {screen.cursorColumn(), screen.cursorRow(), screen.wrapPending()};
}

void Console::restoreOutputPosition(OutputPosition position) {
  state_->screen.placeCursor(position.column, position.row, position.wrapPending);
  state_->mirror();
}

void Console::showCursorAtOutput() {
  state_->mirror();
  state_->display->showCursor(state_->screen);
}

void Console::lendTerminal(const std::function<void()>& whileLent) {
  showCursorAtOutput();
  state_->waitUntilShown();
  const OutputPosition saved = outputPosition();
  // Taken back however whileLent() ends, so the console never writes to a terminal it lent.
  struct TakenBack {
    Console& console;
    OutputPosition position;
    ~TakenBack() {
      console.state_->services.terminal.takeBack();
      console.restoreOutputPosition(position);
    }
  };
  state_->services.terminal.handBack();
  const TakenBack takenBack{*this, saved};
  whileLent();
}

void Console::resetForReport() {
  state_->services.speaker.finish();
  state_->mirror();
}

void Console::finish() {
  state_->services.speaker.finish();
  state_->mirror();
  state_->display->finish(state_->screen);
  state_->waitForLastFrame();
}

const ScreenModel& Console::screen() const { return state_->screen; }

}  // namespace cdmark
