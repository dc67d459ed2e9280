#pragma once
// The speaker on Windows: a square wave through waveOut on the default audio device, made by
// the same generator as on every host; where no device opens, Beep() on a player thread. A tone
// plays in the background while the program goes on; the next one waits for it.

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "host/speaker.h"

namespace cdmark::host {

class WindowsSpeaker final : public Speaker {
 public:
  WindowsSpeaker();
  // A tone still sounding plays to its end first.
  ~WindowsSpeaker() override;
  WindowsSpeaker(const WindowsSpeaker&) = delete;
  WindowsSpeaker& operator=(const WindowsSpeaker&) = delete;

  void startTone(double frequencyHz, double seconds) override;
  void finish() override;

 private:
  struct WaveDevice;

  bool playOnDevice(double frequencyHz, double seconds);

  std::unique_ptr<WaveDevice> device_;  // opened with the first tone; null once it failed
  bool deviceTried_ = false;
  std::thread beeper_;
};

}  // namespace cdmark::host
