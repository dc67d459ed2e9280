#pragma once
// The speaker: one tone at a time, played in the background.

namespace cdmark::host {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Starts a square-wave tone and returns at once.
  virtual void startTone(double frequencyHz, double seconds) = 0;
  // Returns when no tone is sounding any more.
  virtual void finish() = 0;
};

}  // namespace cdmark::host
