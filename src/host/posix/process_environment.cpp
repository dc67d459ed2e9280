/*
 * Copies each environment entry into a string of its own, so later changes to the environment
 * leave the list untouched.
 */
#include "host/process_environment.h"

extern char** environ;

namespace cdmark::host {

std::vector<std::string> environmentAtStart() {
  std::vector<std::string> entries;
  if (environ == nullptr) return entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

}  // namespace cdmark::host
