#include "host/console_hold.h"

namespace cdmark::host {

// The terminal belongs to whoever started the program and stays when it ends.
void holdConsoleForReading() {}

}  // namespace cdmark::host
