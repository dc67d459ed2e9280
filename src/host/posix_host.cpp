#include "host/posix_host.h"

namespace cdmark::host {

PosixHost::PosixHost()
    : keys_(terminal_.descriptor()),
      speaker_(standardToneBackends(terminal_, terminal_.descriptor())) {}

PosixHost::~PosixHost() {
  // Said outright, though the members' own ends would do it in this order too: the last tone
  // must sound out before the terminal is handed back.
  speaker_.finish();
}

}  // namespace cdmark::host
