#pragma once
// One open file of the file services, closed when its guard goes: on every way out of the code
// that opened it, the failure report's included. A close the caller wants to hear about is
// made through close(); the guard then holds nothing.

#include <optional>
#include <utility>

#include "host/file_system.h"

namespace cdmark::host {

class FileGuard {
 public:
  FileGuard(FileSystem& files, FileHandle handle) : files_(&files), handle_(handle) {}
  FileGuard(FileGuard&& other) noexcept
      : files_(other.files_), handle_(std::exchange(other.handle_, std::nullopt)) {}
  FileGuard& operator=(FileGuard&& other) noexcept {
    if (this != &other) {
      release();
      files_ = other.files_;
      handle_ = std::exchange(other.handle_, std::nullopt);
    }
    return *this;
  }
  FileGuard(const FileGuard&) = delete;
  FileGuard& operator=(const FileGuard&) = delete;
  ~FileGuard() { release(); }

  bool holds() const { return handle_.has_value(); }
  FileHandle handle() const { return *handle_; }
  // What the host says of the close; the handle is gone either way.
  HostStatus close() {
    const FileHandle handle = *handle_;
    handle_.reset();
    return files_->close(handle);
  }

 private:
  // Nothing is left to do with a file whose close is refused on the way out.
  void release() {
    if (handle_) files_->close(*std::exchange(handle_, std::nullopt));
  }

  FileSystem* files_;
  std::optional<FileHandle> handle_;
};

}  // namespace cdmark::host
