#pragma once
// This platform's file services on their own, for a program that needs no other host service
// (farea reads the board and touches neither the terminal nor the keyboard).

#include <memory>

#include "host/file_system.h"

namespace cdmark::host {

std::unique_ptr<FileSystem> makeFileSystem();

}  // namespace cdmark::host
