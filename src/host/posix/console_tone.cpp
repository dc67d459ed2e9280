#include "host/posix/console_tone.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace cdmark::host {
namespace {

constexpr double kTimerInputHz = 1193182.0;
constexpr unsigned kVirtualConsoleMajor = 4;  // /dev/tty1 .. /dev/tty63
constexpr unsigned kFirstSerialMinor = 64;    // minors from here on are serial lines

bool isVirtualConsole(int ttyFd) {
  struct stat status {};
  if (fstat(ttyFd, &status) != 0 || !S_ISCHR(status.st_mode)) return false;
  if (major(status.st_rdev) != kVirtualConsoleMajor || minor(status.st_rdev) >= kFirstSerialMinor) {
    return false;
  }
  char keyboardType = 0;
  return ioctl(ttyFd, KDGKBTYPE, &keyboardType) == 0;
}

class ConsoleTone final : public ToneBackend {
 public:
  explicit ConsoleTone(int ttyFd) : ttyFd_(ttyFd) {}

  bool play(double frequencyHz, double seconds) override {
    if (frequencyHz <= 0.0 || seconds <= 0.0) return true;
    // The timer divisor, as the PC programs its speaker, and the length in milliseconds, in
    // one word.
    const long divisor = std::lround(kTimerInputHz / frequencyHz);
    const long milliseconds = std::lround(seconds * 1000.0);
    if (divisor < 1 || divisor > 0xFFFF || milliseconds > 0xFFFF) return false;
    const unsigned long request =
        (static_cast<unsigned long>(milliseconds) << 16) | static_cast<unsigned long>(divisor);
    if (ioctl(ttyFd_, KDMKTONE, request) != 0) return false;
    // The kernel sounds the tone on its own; the player waits for its end.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return true;
  }

 private:
  int ttyFd_;
};

}  // namespace

std::unique_ptr<ToneBackend> openConsoleTone(int ttyFd) {
  if (ttyFd < 0 || !isVirtualConsole(ttyFd)) return nullptr;
  return std::make_unique<ConsoleTone>(ttyFd);
}

}  // namespace cdmark::host
