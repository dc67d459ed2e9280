#pragma once
// The environment this program was started with: what the host gives both programs to look a
// variable up in (cdmark's interpreter, farea's foresight of it).

#include <string>
#include <vector>

namespace cdmark::host {

// "NAME=value" entries in their order.
std::vector<std::string> environmentAtStart();

}  // namespace cdmark::host
