#pragma once
// Tones from the kernel's tone generator of a Linux virtual console (the PC speaker itself,
// where there is one), asked for pitch and length in one call.

#include <memory>

#include "host/posix/tone_backend.h"

namespace cdmark::host {

// Nothing unless `ttyFd` is a virtual console; a pseudo-terminal has no tone generator.
std::unique_ptr<ToneBackend> openConsoleTone(int ttyFd);

}  // namespace cdmark::host
