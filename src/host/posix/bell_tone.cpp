#include "host/posix/bell_tone.h"

#include <chrono>
#include <thread>

namespace cdmark::host {
namespace {

class BellTone final : public ToneBackend {
 public:
  explicit BellTone(Terminal& terminal) : terminal_(terminal) {}

  bool play(double, double seconds) override {
    // BEL is the one control byte the console ever sends for its own sake.
    terminal_.write("\a");
    if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return true;
  }

 private:
  Terminal& terminal_;
};

}  // namespace

std::unique_ptr<ToneBackend> makeBellTone(Terminal& terminal) {
  return std::make_unique<BellTone>(terminal);
}

}  // namespace cdmark::host
