#pragma once
// Ctrl+Break: set asynchronously (on this host by the quit key and the ending signals), looked at
// by the console at fixed points.

namespace cdmark::host {

class BreakFlag {
 public:
  virtual ~BreakFlag() = default;
  virtual bool isSet() const = 0;
  virtual void clear() = 0;
};

}  // namespace cdmark::host
