#pragma once
// The keys that terminals send as escape sequences, in the xterm, vt220, rxvt and linux-console
// forms. Modifiers (Shift, Ctrl, Alt) are accepted and give the plain key.

#include <optional>
#include <string_view>

#include "console/key.h"

namespace cdmark {

// ESC [ parameters final, e.g. ESC [ A, ESC [ 1 ; 5 A, ESC [ 3 ~, ESC [ 1 1 ~. Nothing for a
// sequence that names no key we know (it is dropped whole).
std::optional<Key> keyForCsi(std::string_view parameters, char finalByte);
// ESC O parameters final, e.g. ESC O A, ESC O P, ESC O 5 P, and the keypad in application mode.
std::optional<Key> keyForSs3(std::string_view parameters, char finalByte);
// ESC [ [ final: the linux console's F1 to F5.
std::optional<Key> keyForLinuxFunction(char finalByte);

}  // namespace cdmark
