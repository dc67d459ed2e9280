#pragma once
// One way of making a tone on this host (a sound device, the console's tone generator, the
// terminal bell). Backends are made and used on the speaker's player thread only.

#include <functional>
#include <memory>

namespace cdmark::host {

class ToneBackend {
 public:
  virtual ~ToneBackend() = default;
  // Sounds a square wave and returns once it has played out. False when the device refused:
  // the speaker then turns to the next way of making the tone.
  virtual bool play(double frequencyHz, double seconds) = 0;
};

// Makes a backend, or nothing when this way of making tones is not there.
using ToneBackendFactory = std::function<std::unique_ptr<ToneBackend>()>;

}  // namespace cdmark::host
