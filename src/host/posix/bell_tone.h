#pragma once
// The last way of making a tone: the terminal's bell. It has no pitch or length of its own, so
// the player waits the tone's length after ringing it and the tones keep their pace.

#include <memory>

#include "host/posix/tone_backend.h"
#include "host/terminal.h"

namespace cdmark::host {

std::unique_ptr<ToneBackend> makeBellTone(Terminal& terminal);

}  // namespace cdmark::host
