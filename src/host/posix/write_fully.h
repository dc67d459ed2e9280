#pragma once
// Sends every byte to a descriptor, going on after partial writes and interrupted calls.

#include <string_view>

namespace cdmark::host {

// False when the descriptor refused (EIO from a terminal that hung up, a closed pipe, ...).
bool writeFully(int fd, std::string_view bytes);

}  // namespace cdmark::host
