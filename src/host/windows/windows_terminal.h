#pragma once
// The Windows console the screen is mirrored on: its cells, written through CONOUT$ (never
// standard output, so `cdmark > file` captures none of the screen), light grey on black, with
// no control sequences at all. Its size is the visible window's, not the buffer's, read at
// start; a window resized later asks for the screen to be painted again, cut to its new size.
// Without a console (output redirected under a service, or a detached process) it counts as no
// terminal, and rows go to standard error as plain lines.
//
// While the object lives the console's input is raw (no processed input, no line editing, no
// echo); the input mode found at start comes back at its end, for handBack(), and from a crash.
// A console input whose mode cannot be read is not used at all: there are no keys, as without
// a console input, and its mode is never touched.
//
// A call that writes the console and fails is made again a few times; when it still fails the
// console counts as gone (gone()): nothing more is written to it, and a question asked on it
// takes the empty answer.

#include <cstddef>
#include <string_view>

#include "host/console_cells.h"
#include "host/terminal.h"

namespace cdmark::host {

class WindowsTerminal final : public Terminal, private ConsoleCells {
 public:
  WindowsTerminal();
  ~WindowsTerminal() override;
  WindowsTerminal(const WindowsTerminal&) = delete;
  WindowsTerminal& operator=(const WindowsTerminal&) = delete;

  // The console's input handle, null when there is none: the keyboard reads from it.
  void* input() const { return input_; }

  bool available() const override { return output_ != nullptr; }
  ScreenSize size() const override { return size_; }
  std::optional<ScreenSize> takeRepaintRequest() override;
  const TerminalControls& controls() const override { return controls_; }
  void write(std::string_view bytes) override;
  void writeLogLine(std::string_view line) override;
  ConsoleCells* cells() override { return available() ? this : nullptr; }
  bool gone() const override { return gone_; }
  void handBack() override;
  void takeBack() override;

 private:
  void clear() override;
  void writeGlyphs(int column, int row, std::u16string_view glyphs) override;
  void scrollUp() override;
  void placeCursor(int column, int row) override;
  void setCursorVisible(bool visible) override;

  // Makes `call` (true when the console did it) again when it fails; one that keeps failing
  // marks the console gone. Nothing is called once it is.
  template <typename Call>
  void attempt(const Call& call);
  void endLineForTheShell();
  void blankRow(int row);
  // Cells of one row from `column` on in the program's colours.
  void paintGrey(int column, int row, std::size_t cells);
  void writeText(const wchar_t* text);
  void readWindow();
  std::optional<ScreenSize> windowSizeNow() const;
  void setRawInput();

  void* output_ = nullptr;
  void* input_ = nullptr;
  unsigned long inputModeAtStart_ = 0;
  // The window's top-left cell in the buffer: the screen's cell 1, 1.
  short windowLeft_ = 0;
  short windowTop_ = 0;
  ScreenSize size_;
  // The window's size now: what of the screen it can show.
  ScreenSize visible_;
  TerminalControls controls_;
  bool gone_ = false;
};

}  // namespace cdmark::host
