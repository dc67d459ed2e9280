#include "host/windows/windows_terminal.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "host/standard_streams.h"

namespace cdmark::host {
namespace {

constexpr WORD kGreyOnBlack = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
constexpr int kLargestSide = 255;
// A write to the console that fails this many times in a row means the console has gone.
constexpr int kAttemptsBeforeGone = 3;
// Processed input off (Ctrl+C is a key), no line editing, no echo; only key events wanted.
constexpr DWORD kRawInputMode = ENABLE_EXTENDED_FLAGS;

// What a crash puts back: the input mode found at start. Set once, read by the filter.
std::atomic<HANDLE> crashInput{nullptr};
std::atomic<DWORD> crashInputMode{0};

LONG WINAPI restoreConsoleOnCrash(EXCEPTION_POINTERS*) {
  if (HANDLE input = crashInput.load(); input != nullptr) SetConsoleMode(input, crashInputMode);
  return EXCEPTION_CONTINUE_SEARCH;
}

HANDLE openConsole(const wchar_t* name) {
  HANDLE handle =
      CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

ScreenSize sizeOfWindow(const SMALL_RECT& window) {
  return {std::clamp(window.Right - window.Left + 1, 1, kLargestSide),
          std::clamp(window.Bottom - window.Top + 1, 1, kLargestSide)};
}

COORD cellAt(short left, short top, int column, int row) {
  return COORD{static_cast<SHORT>(left + column - 1), static_cast<SHORT>(top + row - 1)};
}

}  // namespace

template <typename Call>
void WindowsTerminal::attempt(const Call& call) {
  for (int tried = 0; tried < kAttemptsBeforeGone && !gone_; ++tried) {
    if (call()) return;
  }
  gone_ = true;
}

WindowsTerminal::WindowsTerminal() {
  output_ = openConsole(L"CONOUT$");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (output_ != nullptr && !GetConsoleScreenBufferInfo(output_, &info)) {
    CloseHandle(output_);
    output_ = nullptr;
  }
  if (output_ == nullptr) return;
  readWindow();
  size_ = sizeOfWindow(info.srWindow);
  visible_ = size_;
  input_ = openConsole(L"CONIN$");
  // An input whose mode cannot be read could never be handed back as it was found: it is left
  // alone, as when there is no console input, and no keys are read from it.
  if (input_ != nullptr && !GetConsoleMode(input_, &inputModeAtStart_)) {
    CloseHandle(input_);
    input_ = nullptr;
  }
  if (input_ == nullptr) return;
  crashInputMode.store(inputModeAtStart_);
  crashInput.store(input_);
  SetUnhandledExceptionFilter(restoreConsoleOnCrash);
  setRawInput();
}

WindowsTerminal::~WindowsTerminal() {
  if (output_ != nullptr) {
    endLineForTheShell();
    handBack();
    CloseHandle(output_);
  }
  if (input_ != nullptr) {
    crashInput.store(nullptr);
    CloseHandle(input_);
  }
}

// A run that ends with the cursor within a row ends that row, so the shell's prompt starts on
// a line of its own.
void WindowsTerminal::endLineForTheShell() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (gone_ || !GetConsoleScreenBufferInfo(output_, &info) ||
      info.dwCursorPosition.X == info.srWindow.Left) {
    return;
  }
  writeText(L"\r\n");
}

void WindowsTerminal::readWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  windowLeft_ = info.srWindow.Left;
  windowTop_ = info.srWindow.Top;
}

std::optional<ScreenSize> WindowsTerminal::windowSizeNow() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (output_ == nullptr || !GetConsoleScreenBufferInfo(output_, &info)) return std::nullopt;
  return sizeOfWindow(info.srWindow);
}

// The console tells of a resize only as an input event, and only of its buffer; the window's
// own size, looked at when the console asks, is what the screen is shown in.
std::optional<ScreenSize> WindowsTerminal::takeRepaintRequest() {
  const std::optional<ScreenSize> now = windowSizeNow();
  if (!now || (now->columns == visible_.columns && now->rows == visible_.rows)) {
    return std::nullopt;
  }
  visible_ = *now;
  readWindow();
  return visible_;
}

void WindowsTerminal::setRawInput() {
  if (input_ != nullptr) SetConsoleMode(input_, kRawInputMode);
}

// Never given bytes: with a console the screen goes out as cells, without one as log lines.
void WindowsTerminal::write(std::string_view) {}

void WindowsTerminal::writeLogLine(std::string_view line) {
  std::string withEnd(line);
  withEnd.push_back('\n');
  // Standard error may be closed; the run goes on without its log.
  writeStandardStream(StandardStream::error, withEnd);
}

void WindowsTerminal::handBack() {
  if (input_ != nullptr) SetConsoleMode(input_, inputModeAtStart_);
  if (output_ != nullptr) setCursorVisible(true);
}

void WindowsTerminal::takeBack() {
  setRawInput();
  // The other program may have scrolled the window down the buffer.
  if (output_ != nullptr) readWindow();
}

void WindowsTerminal::clear() {
  for (int row = 1; row <= visible_.rows; ++row) blankRow(row);
}

// A call may write fewer cells than asked; the rest is asked for again.
void WindowsTerminal::writeGlyphs(int column, int row, std::u16string_view glyphs) {
  // A cell past the window's edge is not shown; written, it would wrap onto the next row.
  if (row > visible_.rows || column > visible_.columns) return;
  glyphs = glyphs.substr(0, static_cast<std::size_t>(visible_.columns - column + 1));
  std::size_t written = 0;
  attempt([&] {
    while (written < glyphs.size()) {
      const COORD start = cellAt(windowLeft_, windowTop_, column + static_cast<int>(written), row);
      DWORD done = 0;
      if (!WriteConsoleOutputCharacterW(
              output_, reinterpret_cast<const wchar_t*>(glyphs.data() + written),
              static_cast<DWORD>(glyphs.size() - written), start, &done) ||
          done == 0) {
        return false;
      }
      written += done;
    }
    return true;
  });
  paintGrey(column, row, glyphs.size());
}

void WindowsTerminal::blankRow(int row) {
  const COORD start = cellAt(windowLeft_, windowTop_, 1, row);
  const auto cells = static_cast<DWORD>(visible_.columns);
  attempt([&] {
    DWORD done = 0;
    return FillConsoleOutputCharacterW(output_, L' ', cells, start, &done) != 0;
  });
  paintGrey(1, row, cells);
}

void WindowsTerminal::paintGrey(int column, int row, std::size_t cells) {
  const COORD start = cellAt(windowLeft_, windowTop_, column, row);
  attempt([&] {
    DWORD done = 0;
    return FillConsoleOutputAttribute(output_, kGreyOnBlack, static_cast<DWORD>(cells), start,
                                      &done) != 0;
  });
}

void WindowsTerminal::writeText(const wchar_t* text) {
  attempt([&] {
    DWORD written = 0;
    return WriteConsoleW(output_, text, static_cast<DWORD>(wcslen(text)), &written, nullptr) != 0;
  });
}

// A line end on the window's last row: the console moves the window down its buffer (or the
// buffer up, at its end), so what scrolls out stays in the console's history, as on a terminal.
void WindowsTerminal::scrollUp() {
  placeCursor(1, size_.rows);
  writeText(L"\r\n");
  readWindow();
  // The row brought in is blank in the program's colours, whatever the buffer held there.
  blankRow(std::min(size_.rows, visible_.rows));
}

// Kept within the window: a cursor put below it would make the console move its window.
void WindowsTerminal::placeCursor(int column, int row) {
  attempt([&] {
    return SetConsoleCursorPosition(
               output_, cellAt(windowLeft_, windowTop_, std::min(column, visible_.columns),
                               std::min(row, visible_.rows))) != 0;
  });
}

void WindowsTerminal::setCursorVisible(bool visible) {
  CONSOLE_CURSOR_INFO cursor{};
  if (gone_ || !GetConsoleCursorInfo(output_, &cursor)) return;
  cursor.bVisible = visible ? TRUE : FALSE;
  attempt([&] { return SetConsoleCursorInfo(output_, &cursor) != 0; });
}

}  // namespace cdmark::host
