/*
 * Lays a board's files out on the real disk and reads back what a run left there. Construction
 * writes the files; the accessors keep no copy and read the disk at each call, so their answers
 * change as a run changes the board.
 */
#include "hardening/real_board.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace cdmark::hardening {

RealBoard::RealBoard(std::filesystem::path root, const BoardBefore& before)
    : root_(std::move(root)) {
  std::filesystem::create_directories(workDirectory());
  writeBytes(workDirectory() / "FAREA.DAT", before.database);
  // Without an earlier backup no FAREA.002 is created, so backup() stays empty until a run makes
  // one.
  if (before.backup) writeBytes(workDirectory() / "FAREA.002", *before.backup);
}

std::string RealBoard::basePath() const { return (root_ / "board").string(); }

std::filesystem::path RealBoard::workDirectory() const { return root_ / "board" / "MWORK"; }

std::optional<Bytes> RealBoard::database() const {
  return bytesOfFile(workDirectory() / "FAREA.DAT");
}

std::optional<Bytes> RealBoard::backup() const {
  return bytesOfFile(workDirectory() / "FAREA.002");
}

// Names come in whatever order the directory gives them, and subdirectories count too.
std::vector<std::string> RealBoard::strayFiles() const {
  std::vector<std::string> stray;
  for (const auto& entry : std::filesystem::directory_iterator(workDirectory())) {
    const std::string name = entry.path().filename().string();
    if (name != "FAREA.DAT" && name != "FAREA.002") stray.push_back(name);
  }
  return stray;
}

std::optional<Bytes> bytesOfFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives no value, while an empty one gives empty Bytes.
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace cdmark::hardening
