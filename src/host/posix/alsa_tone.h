#pragma once
// Tones through ALSA's default PCM device, when the program was built with libasound.

#include <memory>

#include "host/posix/tone_backend.h"

namespace cdmark::host {

// Whether this build has ALSA at all.
bool alsaBuiltIn();

// Opens the default PCM device for playback; nothing when there is none (or no ALSA in this
// build). libasound's own error messages are silenced: they would land on the screen.
std::unique_ptr<ToneBackend> openAlsaTone();

}  // namespace cdmark::host
