/*
 * Serves file calls made with DOS names from Win32 handles kept in a table, where a slot's index
 * is the FileHandle given out and a null handle marks a free slot. Reads and writes name their own
 * offset, so none depends on where the last one left off. A slot that also holds a path is a
 * temporary: committing it moves the file onto its target, while closing or discarding it, or
 * destroying this object, deletes it. Failures that are reported come back as DOS errors.
 */
#include "host/windows_file_system.h"

#include <windows.h>

#include <utility>

#include "failure/dos_errors.h"
#include "host/make_file_system.h"
#include "host/windows_error_to_dos.h"
#include "host/windows_text.h"

namespace cdmark::host {
namespace {

// Others may read and write the file while it is open here, but not delete or rename it, since
// FILE_SHARE_DELETE is left out.
constexpr DWORD kShareDenyNone = FILE_SHARE_READ | FILE_SHARE_WRITE;
// Names taken by other programs' temporaries are skipped; this many in a row is no accident.
constexpr int kTemporaryNameTries = 100;

DWORD accessFor(OpenAccess access) {
  switch (access) {
    case OpenAccess::readWrite:
      return GENERIC_READ | GENERIC_WRITE;
    case OpenAccess::writeOnly:
      return GENERIC_WRITE;
    case OpenAccess::readOnly:
      break;
  }
  return GENERIC_READ;
}

// Call this straight after the call that failed: another Windows call in between, even a
// CloseHandle, can replace the thread's last error.
DosError lastError() { return dosErrorForWindowsError(GetLastError()); }

// The offset is split into two 32-bit halves: 4294967301 (2^32 + 5) becomes Offset 5 and
// OffsetHigh 1. The handles are opened without FILE_FLAG_OVERLAPPED, so the structure only sets
// the position and the call still waits for its transfer.
OVERLAPPED at(std::int64_t offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return place;
}

// The directory part of a DOS name, with its separator: "" for a name on its own, "C:" for a
// drive's current directory.
std::wstring directoryOf(const std::wstring& name) {
  const std::size_t separator = name.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? std::wstring() : name.substr(0, separator + 1);
}

// One transfer never moves more than a DWORD counts; records are far smaller.
DWORD transferSize(std::size_t bytes) {
  // A longer span is cut to 2147483647 bytes; the count returned tells the caller how much was
  // moved.
  constexpr std::size_t kMost = 0x7FFFFFFF;
  return static_cast<DWORD>(bytes < kMost ? bytes : kMost);
}

}  // namespace

std::unique_ptr<FileSystem> makeFileSystem() { return std::make_unique<WindowsFileSystem>(); }

WindowsFileSystem::~WindowsFileSystem() {
  for (Entry& entry : handles_) {
    if (entry.handle != nullptr) closeEntry(entry);
  }
}

HostResult<FileHandle> WindowsFileSystem::open(std::string_view dosName, OpenAccess access) {
  HANDLE file = CreateFileW(wideFromCp437(dosName).c_str(), accessFor(access), kShareDenyNone,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW signals failure with INVALID_HANDLE_VALUE, not null, so this test must come before
  // adopt(): the table would take that value for an open file.
  if (file == INVALID_HANDLE_VALUE) return lastError();
  return adopt(file);
}

// CREATE_NEW never truncates: a file that appeared meanwhile is left as it is.
HostStatus WindowsFileSystem::createEmpty(std::string_view dosName) {
  HANDLE file = CreateFileW(wideFromCp437(dosName).c_str(), GENERIC_WRITE, kShareDenyNone, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A file that is already there counts as success, whatever it holds, so success does not
    // promise an empty file.
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return Done{};
    return dosErrorForWindowsError(error);
  }
  CloseHandle(file);
  return Done{};
}

HostResult<std::size_t> WindowsFileSystem::readAt(FileHandle file, std::int64_t offset,
                                                  std::span<std::uint8_t> bytes) {
  Entry* entry = entryFor(file);
  if (entry == nullptr) return DosError{dos_error::invalidHandle};
  OVERLAPPED place = at(offset);
  DWORD moved = 0;
  if (!ReadFile(entry->handle, bytes.data(), transferSize(bytes.size()), &moved, &place)) {
    const DWORD error = GetLastError();
    // With an explicit offset, a read that starts at or past the end fails with this error instead
    // of succeeding with no bytes. It becomes a count of 0; a read that only runs over the end
    // returns the bytes there were.
    if (error == ERROR_HANDLE_EOF) return std::size_t{0};
    return dosErrorForWindowsError(error);
  }
  return static_cast<std::size_t>(moved);
}

HostResult<std::size_t> WindowsFileSystem::writeAt(FileHandle file, std::int64_t offset,
                                                   std::span<const std::uint8_t> bytes) {
  Entry* entry = entryFor(file);
  if (entry == nullptr) return DosError{dos_error::invalidHandle};
  OVERLAPPED place = at(offset);
  DWORD moved = 0;
  if (!WriteFile(entry->handle, bytes.data(), transferSize(bytes.size()), &moved, &place)) {
    const DWORD error = GetLastError();
    // A full disk is not reported as an error but as a count that may be short, so the caller has
    // to compare it with the size it asked for.
    if (isWindowsOutOfRoom(error)) return static_cast<std::size_t>(moved);
    return dosErrorForWindowsError(error);
  }
  return static_cast<std::size_t>(moved);
}

HostResult<std::int64_t> WindowsFileSystem::size(FileHandle file) {
  Entry* entry = entryFor(file);
  if (entry == nullptr) return DosError{dos_error::invalidHandle};
  LARGE_INTEGER bytes{};
  if (!GetFileSizeEx(entry->handle, &bytes)) return lastError();
  return static_cast<std::int64_t>(bytes.QuadPart);
}

HostStatus WindowsFileSystem::close(FileHandle file) {
  Entry* entry = entryFor(file);
  if (entry == nullptr) return DosError{dos_error::invalidHandle};
  // Closing a temporary that was not committed deletes it; only commitTemporary() keeps the
  // contents.
  if (!entry->temporaryPath.empty()) {
    discardTemporary(file);
    return Done{};
  }
  // The slot is freed before the result is known, so a failed close cannot lead to a second close
  // of the same handle.
  HANDLE handle = std::exchange(entry->handle, nullptr);
  if (!CloseHandle(handle)) return lastError();
  return Done{};
}

HostResult<FileHandle> WindowsFileSystem::createTemporaryBeside(std::string_view dosTarget) {
  // The temporary goes into the target's own directory because the later move is made without
  // MOVEFILE_COPY_ALLOWED and cannot cross volumes.
  const std::wstring directory = directoryOf(wideFromCp437(dosTarget));
  const std::wstring stem = directory + L"~cdmark-" + std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    // In process 1234, a counter that reaches 7 gives ~cdmark-1234-7.tmp. The counter also rises
    // on a failed try, so the next try has a new name, and CREATE_NEW tests and claims the name in
    // one step.
    std::wstring path = stem + std::to_wstring(++temporariesMade_) + L".tmp";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return adopt(file, std::move(path));
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      // A missing directory on the way is "path not found", whatever name was tried in it.
      if (error == ERROR_FILE_NOT_FOUND) return DosError{dos_error::pathNotFound};
      return dosErrorForWindowsError(error);
    }
  }
  return DosError{dos_error::accessDenied};
}

HostStatus WindowsFileSystem::commitTemporary(FileHandle temporary, std::string_view dosTarget) {
  Entry* entry = entryFor(temporary);
  if (entry == nullptr || entry->temporaryPath.empty()) return DosError{dos_error::invalidHandle};
  // Path and handle leave the slot first, so the FileHandle is spent whether or not the commit
  // succeeds, and a later discard of it does nothing.
  const std::wstring path = std::exchange(entry->temporaryPath, {});
  HANDLE handle = std::exchange(entry->handle, nullptr);
  HostStatus status = Done{};
  // The order matters: the data is flushed before the target's name can point to it, and the
  // handle is closed before the move because it was opened without delete sharing. The first error
  // is the one kept, and any error skips the move and deletes the temporary.
  if (!FlushFileBuffers(handle)) status = lastError();
  if (!CloseHandle(handle) && status.ok()) status = lastError();
  if (status.ok() && !MoveFileExW(path.c_str(), wideFromCp437(dosTarget).c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    status = lastError();
  }
  if (!status.ok()) DeleteFileW(path.c_str());
  return status;
}

void WindowsFileSystem::discardTemporary(FileHandle temporary) {
  Entry* entry = entryFor(temporary);
  // A handle to an ordinary file is ignored here and stays open.
  if (entry == nullptr || entry->temporaryPath.empty()) return;
  closeEntry(*entry);
}

FileHandle WindowsFileSystem::adopt(void* handle, std::wstring temporaryPath) {
  // The lowest free slot is used again: with 0 closed and 1 still open, the next file gets 0. A
  // number kept after its close may therefore name a different file. Growing the table can move
  // its entries, so an Entry pointer must not be held across this call.
  for (std::size_t index = 0; index < handles_.size(); ++index) {
    if (handles_[index].handle == nullptr) {
      handles_[index] = {handle, std::move(temporaryPath)};
      return static_cast<FileHandle>(index);
    }
  }
  handles_.push_back({handle, std::move(temporaryPath)});
  return static_cast<FileHandle>(handles_.size() - 1);
}

WindowsFileSystem::Entry* WindowsFileSystem::entryFor(FileHandle file) {
  // The sign is tested before the cast, which would turn a negative number into a huge index.
  if (file < 0 || static_cast<std::size_t>(file) >= handles_.size()) return nullptr;
  Entry& entry = handles_[static_cast<std::size_t>(file)];
  return entry.handle == nullptr ? nullptr : &entry;
}

void WindowsFileSystem::closeEntry(Entry& entry) {
  // The file is closed before it is deleted, since the open handle itself would block the
  // deletion.
  CloseHandle(std::exchange(entry.handle, nullptr));
  const std::wstring path = std::exchange(entry.temporaryPath, {});
  if (!path.empty()) DeleteFileW(path.c_str());
}

}  // namespace cdmark::host
