// Arbitrary terminal input through the key reader and decoder into the answer line.
//
// Input: two bytes choose the screen (1 to 132 columns, 1 to 50 rows); every further byte is
// typed, except 0xFF (a byte no terminal sends as a key), which stands for a pause in the input.
// The questions are asked one after another, each on a fresh line editor after the prompt.
//
// Invariants:
// - no crash, and the reader never waits for ever: the input is used up;
// - every key is a character or, without one, carries a scan code;
// - the key reader gives exactly the keys a bare decoder gives when it is flushed at each pause,
//   and after a flush the decoder holds nothing unfinished;
// - the answer line never holds more than 255 bytes;
// - the cursor stays inside the screen, and a pending wrap only ever stands in its last cell.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key.h"
#include "console/key_decoder.h"
#include "console/key_reader.h"
#include "console/line_editor.h"
#include "console/screen_model.h"
#include "fuzz_check.h"
#include "host/key_input.h"

namespace {

using cdmark::fuzz::require;

constexpr std::uint8_t kPause = 0xFF;
constexpr char kPrompt[] = "Continue [Y/N]? ";

// The bytes of the input as a keyboard buffer, a pause being a read that finds nothing.
class ScriptedKeys final : public cdmark::host::KeyInput {
 public:
  explicit ScriptedKeys(std::deque<std::optional<std::uint8_t>> events)
      : events_(std::move(events)) {}

  bool available() const override { return true; }
  std::optional<std::uint8_t> readByte(std::chrono::milliseconds) override {
    if (events_.empty()) return std::nullopt;
    const std::optional<std::uint8_t> event = events_.front();
    events_.pop_front();
    return event;
  }
  void discardPending() override { events_.clear(); }
  bool exhausted() const { return events_.empty(); }

 private:
  std::deque<std::optional<std::uint8_t>> events_;
};

void checkScreen(const cdmark::ScreenModel& screen) {
  require(screen.cursorColumn() >= 1 && screen.cursorColumn() <= screen.columns(),
          "cursor column inside the screen");
  require(screen.cursorRow() >= 1 && screen.cursorRow() <= screen.rows(),
          "cursor row inside the screen");
  require(!screen.wrapPending() ||
              (screen.cursorColumn() == screen.columns() && screen.cursorRow() == screen.rows()),
          "a wrap is pending only in the last cell");
}

void checkKey(cdmark::Key key) {
  require(key.hasCharacter() || key.scanCode != 0, "a key is a character or a scan code");
}

// The keys as a bare decoder makes them, flushed wherever the input pauses and at its end.
std::vector<cdmark::Key> keysOfBareDecoder(const std::deque<std::optional<std::uint8_t>>& events) {
  cdmark::KeyDecoder decoder;
  std::vector<cdmark::Key> keys;
  auto takeAll = [&] {
    while (decoder.hasKey()) keys.push_back(decoder.takeKey());
  };
  for (const std::optional<std::uint8_t>& event : events) {
    if (event) {
      decoder.feed(*event);
    } else {
      decoder.flush();
      require(!decoder.holdsUnfinishedSequence(), "a flush leaves nothing unfinished");
    }
    takeAll();
  }
  decoder.flush();
  require(!decoder.holdsUnfinishedSequence(), "a flush leaves nothing unfinished");
  takeAll();
  return keys;
}

// The keys as the console's reader hands them out, until the input is used up.
std::vector<cdmark::Key> keysOfReader(const std::deque<std::optional<std::uint8_t>>& events) {
  ScriptedKeys input(events);
  cdmark::KeyReader reader(input);
  std::vector<cdmark::Key> keys;
  for (;;) {
    const std::optional<cdmark::Key> key = reader.next(std::chrono::milliseconds{20});
    // A sequence still held when the input runs out is given out by the pause that follows,
    // so nothing comes back only once the input is used up and the decoder is empty.
    if (key) {
      keys.push_back(*key);
    } else if (input.exhausted()) {
      return keys;
    }
  }
}

void answerQuestions(cdmark::ScreenModel& screen, const std::vector<cdmark::Key>& keys) {
  auto ask = [&screen] {
    for (const char byte : std::string_view(kPrompt))
      screen.putByte(static_cast<std::uint8_t>(byte));
    checkScreen(screen);
  };
  std::optional<cdmark::LineEditor> editor(std::in_place, screen);
  ask();
  for (const cdmark::Key key : keys) {
    checkKey(key);
    const bool ended = editor->apply(key);
    require(editor->line().size() <= cdmark::kMaxAnswerLength, "answer line at most 255 bytes");
    checkScreen(screen);
    if (ended) {
      screen.endLine();
      editor.emplace(screen);
      ask();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int columns = 1 + data[0] % 132;
  const int rows = 1 + data[1] % 50;
  std::deque<std::optional<std::uint8_t>> events;
  for (std::size_t i = 2; i < size; ++i) {
    events.push_back(data[i] == kPause ? std::nullopt : std::optional<std::uint8_t>(data[i]));
  }

  const std::vector<cdmark::Key> keys = keysOfReader(events);
  require(keys == keysOfBareDecoder(events), "the reader gives the keys the decoder makes");

  cdmark::ScreenModel screen(columns, rows);
  answerQuestions(screen, keys);
  return 0;
}
