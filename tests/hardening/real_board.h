#pragma once
// A board on the real file system for runs of the real program: FAREA.DAT, and FAREA.002 from
// an earlier run when there is one, below <root>/board/MWORK; and what a run left there.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hardening/board_image.h"

namespace cdmark::hardening {

// The board as a run found it.
struct BoardBefore {
  Bytes database;
  std::optional<Bytes> backup;
};

class RealBoard {
 public:
  // Writes the board's files below `root`, which must exist.
  RealBoard(std::filesystem::path root, const BoardBefore& before);
  // The board a run left below `root`, as it is.
  explicit RealBoard(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  // The base path of the command line: root/board.
  std::string basePath() const;
  std::filesystem::path workDirectory() const;
  std::optional<Bytes> database() const;
  std::optional<Bytes> backup() const;
  // Names in MWORK other than FAREA.DAT and FAREA.002, such as a temporary left behind.
  std::vector<std::string> strayFiles() const;

 private:
  std::filesystem::path root_;
};

std::optional<Bytes> bytesOfFile(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const Bytes& bytes);

}  // namespace cdmark::hardening
