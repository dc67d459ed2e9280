#include "host/posix/terminfo_controls.h"

#include <curses.h>
#include <term.h>

#include <array>
#include <memory>
#include <string>

namespace cdmark::host {
namespace {

// tputs hands its output byte by byte to a plain function; this is where that function puts
// it. Only the thread that builds control strings (the main flow) calls tputs.
std::string* tputsTarget = nullptr;

extern "C" int appendToTarget(int byte) {
  tputsTarget->push_back(static_cast<char>(byte));
  return byte;
}

// A terminfo description kept loaded for as long as cursor moves are built from it.
class LoadedDescription {
 public:
  explicit LoadedDescription(TERMINAL* description) : description_(description) {}
  ~LoadedDescription() { del_curterm(description_); }
  LoadedDescription(const LoadedDescription&) = delete;
  LoadedDescription& operator=(const LoadedDescription&) = delete;

  // tputs applies the padding rules of the current description, so make it ours first.
  std::string expand(const char* controlString) const {
    std::string bytes;
    if (controlString == nullptr) return bytes;
    set_curterm(description_);
    tputsTarget = &bytes;
    tputs(controlString, 1, appendToTarget);
    tputsTarget = nullptr;
    return bytes;
  }

 private:
  TERMINAL* description_;
};

// A string capability, or nothing when the description lacks it (or names it as another kind).
const char* stringCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

std::string colourControl(const LoadedDescription& description, const char* capability,
                          int dosColour) {
  const char* parameterised = stringCapability(capability);
  if (parameterised == nullptr) return {};
  return description.expand(tiparm(parameterised, ansiColourForDosColour(dosColour)));
}

constexpr int kDosBlack = 0;
constexpr int kDosLightGrey = 7;

}  // namespace

int ansiColourForDosColour(int dosColour) {
  constexpr std::array<int, 8> kAnsiForDos = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiForDos[static_cast<std::size_t>(dosColour & 7)];
}

std::optional<TerminalControls> loadTerminfoControls(int ttyFd) {
  int status = 0;
  // With a status pointer setupterm reports instead of printing and exiting.
  if (setupterm(nullptr, ttyFd, &status) != OK || status != 1) return std::nullopt;
  auto description = std::make_shared<LoadedDescription>(cur_term);

  TerminalControls controls;
  controls.clearScreen = description->expand(stringCapability("clear"));
  controls.hideCursor = description->expand(stringCapability("civis"));
  controls.showCursor = description->expand(stringCapability("cnorm"));
  controls.resetAttributes = description->expand(stringCapability("sgr0"));
  controls.greyOnBlack = colourControl(*description, "setaf", kDosLightGrey) +
                         colourControl(*description, "setab", kDosBlack);
  if (const char* cursorAddress = stringCapability("cup")) {
    controls.moveCursor = [description, cup = std::string(cursorAddress)](int row, int column) {
      return description->expand(tiparm(cup.c_str(), row - 1, column - 1));
    };
  }
  if (const char* changeScrollRegion = stringCapability("csr")) {
    controls.setScrollRegion = [description, csr = std::string(changeScrollRegion)](int top,
                                                                                    int bottom) {
      return description->expand(tiparm(csr.c_str(), top - 1, bottom - 1));
    };
  }
  return controls;
}

}  // namespace cdmark::host
