#pragma once
// The host the program runs on, as one seam: every service it needs of the machine (the break
// flag, the terminal, the keys, the tick clock, the speaker, the program runner, the file
// system) and the environment it was started with. makeHost() builds the host of the platform
// the program was built for; main() asks for nothing else.
//
// A host is made once, before anything is drawn, and destroyed once the run is over: its end
// lets a tone sound out and gives the terminal back as it was found.

#include <memory>
#include <string>
#include <vector>

#include "host/break_flag.h"
#include "host/file_system.h"
#include "host/key_input.h"
#include "host/program_runner.h"
#include "host/speaker.h"
#include "host/terminal.h"
#include "host/tick_clock.h"

namespace cdmark::host {

class Host {
 public:
  virtual ~Host() = default;

  virtual BreakFlag& breakFlag() = 0;
  virtual Terminal& terminal() = 0;
  virtual KeyInput& keys() = 0;
  virtual TickClock& clock() = 0;
  virtual Speaker& speaker() = 0;
  virtual ProgramRunner& programRunner() = 0;
  virtual FileSystem& fileSystem() = 0;
  // The environment the program was started with, as "NAME=value" entries in their order.
  virtual const std::vector<std::string>& environment() const = 0;
};

// The host of this platform, with every service ready.
std::unique_ptr<Host> makeHost();

}  // namespace cdmark::host
