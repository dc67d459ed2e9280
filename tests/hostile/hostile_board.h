#pragma once
// A board in a temporary directory for the real program: B/MWORK/FAREA.DAT laid from bytes,
// read back as bytes, and the run's setup with the board's directory as the working one.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/cdmark_run.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::hostile {

class HostileBoard {
 public:
  HostileBoard() { std::filesystem::create_directories(mwork()); }

  const std::filesystem::path& directory() const { return dir_.path(); }
  std::filesystem::path mwork() const { return dir_.path() / "B" / "MWORK"; }
  std::filesystem::path database() const { return mwork() / "FAREA.DAT"; }
  std::filesystem::path backup() const { return mwork() / "FAREA.002"; }

  void lay(const std::string& bytes) const {
    std::ofstream(database(), std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string databaseBytes() const { return contentsOf(database()); }
  bool hasBackup() const { return std::filesystem::exists(backup()); }
  std::string backupBytes() const { return contentsOf(backup()); }

  // A run of the program in the board's directory: "B" names the board.
  e2e::RunSetup setup(std::vector<std::string> arguments) const {
    e2e::RunSetup setup;
    setup.arguments = std::move(arguments);
    setup.workingDirectory = dir_.path();
    return setup;
  }

 private:
  ScopedTempDir dir_;
};

}  // namespace cdmark::hostile
