#include "host/windows/windows_file_system.h"

#include <windows.h>
// Declares GetSecurityInfo; needs windows.h first.
#include <aclapi.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "failure/dos_errors.h"
#include "host/make_file_system.h"
#include "host/temporary_names.h"
#include "host/windows/windows_error_to_dos.h"
#include "host/windows/windows_text.h"

namespace cdmark::host {
namespace {

constexpr DWORD kShareDenyNone = FILE_SHARE_READ | FILE_SHARE_WRITE;
// The byte the one-run hold locks: far past the end of any board's file.
constexpr ByteOffset kHoldOffset{0x7FFFFFFFFFFFFF00};
// The most one copyRange moves.
constexpr std::size_t kCopyPiece = 1 << 20;
// Names taken by other programs' temporaries are skipped; this many in a row is no accident.
constexpr int kTemporaryNameTries = 100;

// A name that is there (creating it said so) but cannot be opened because what it names is not
// there: a link whose target is missing.
bool isDanglingLink(const std::wstring& name) {
  HANDLE target = CreateFileW(name.c_str(), 0, kShareDenyNone | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target != INVALID_HANDLE_VALUE) {
    CloseHandle(target);
    return false;
  }
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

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

DosError lastError() { return dosErrorForWindowsError(GetLastError()); }

OVERLAPPED overlappedAt(ByteOffset at) {
  const auto offset = static_cast<std::uint64_t>(at.bytes());
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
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
  constexpr std::size_t kMost = 0x7FFFFFFF;
  return static_cast<DWORD>(bytes < kMost ? bytes : kMost);
}

bool processRuns(DWORD processId) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  // A process that cannot be opened for want of rights still runs.
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

// A temporary is named from the moment it is made, so a run killed while it copies leaves one;
// the next copy into the directory removes those whose run has ended. Every other file, and a
// temporary of a run still going, is left alone.
void removeStaleTemporaries(const std::wstring& directory) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((directory + wideFromUtf8(kTemporaryPattern)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::optional<TemporaryMaker> maker = makerOfTemporary(utf8FromWide(found.cFileName));
    if (maker && !processRuns(*maker)) DeleteFileW((directory + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// FILE_RENAME_INFO as Windows 10 1607 reads it for FileRenameInfoEx (flags where the older
// class has its ReplaceIfExists byte), and that class and its flags: the cross compiler's headers
// declare them only for a newer Windows than the program is built for, and it runs on older ones.
struct RenameRequest {
  DWORD flags = 0;
  HANDLE rootDirectory = nullptr;
  DWORD fileNameLength = 0;
  WCHAR fileName[1] = {};
};
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;

enum class RenameOutcome { renamed, unsupported, failed };

struct RenameResult {
  RenameOutcome outcome;
  DWORD error = ERROR_SUCCESS;
};

// The temporary, open as `handle` and in the directory of `target`, renamed over `target` with
// POSIX semantics: an existing target is replaced even while others hold it open, provided each
// of their handles allows deletion; those handles go on reading the old file, as on Linux. The
// older rename refuses any target that is open at all. A Windows before 10 1607, or a file system
// without the newer rename (FAT), says it does not know it: the caller renames the older way. The
// caller flushes the file again once it is renamed, as MOVEFILE_WRITE_THROUGH would.
RenameResult renameReplacingOpenTarget(HANDLE handle, const std::wstring& target) {
  // A name without a directory renames the file inside its own directory.
  const std::wstring name = target.substr(directoryOf(target).size());
  const std::size_t bytes = offsetof(RenameRequest, fileName) + (name.size() + 1) * sizeof(WCHAR);
  std::vector<std::uint8_t> buffer(bytes);
  auto* rename = reinterpret_cast<RenameRequest*>(buffer.data());
  rename->flags = kRenameReplaceIfExists | kRenamePosixSemantics;
  rename->fileNameLength = static_cast<DWORD>(name.size() * sizeof(WCHAR));
  std::copy(name.begin(), name.end(), rename->fileName);
  if (SetFileInformationByHandle(handle, kFileRenameInfoEx, rename, static_cast<DWORD>(bytes))) {
    return {RenameOutcome::renamed};
  }
  const DWORD error = GetLastError();
  const bool unknown = error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
                       error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED;
  return {unknown ? RenameOutcome::unsupported : RenameOutcome::failed, error};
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
  if (file == INVALID_HANDLE_VALUE) return lastError();
  return adopt(file);
}

// CREATE_NEW never truncates: a file that appeared meanwhile is left as it is. The name itself
// is made, never the file a link at it points to: a link whose target is missing is refused, as
// creating through it could make a file anywhere on the machine.
HostStatus WindowsFileSystem::createEmpty(std::string_view dosName) {
  const std::wstring name = wideFromCp437(dosName);
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, kShareDenyNone, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
      if (isDanglingLink(name)) {
        return DosError{dos_error::accessDenied, FailureCause::danglingLink};
      }
      return Done{};
    }
    return dosErrorForWindowsError(error);
  }
  CloseHandle(file);
  return Done{};
}

HostResult<std::size_t> WindowsFileSystem::readAt(FileHandle file, ByteOffset at,
                                                  std::span<std::uint8_t> bytes) {
  Entry* entry = entryFor(file);
  if (entry == nullptr) return DosError{dos_error::invalidHandle};
  OVERLAPPED place = overlappedAt(at);
  DWORD moved = 0;
  if (!ReadFile(entry->handle, bytes.data(), transferSize(bytes.size()), &moved, &place)) {
    const DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF) return std::size_t{0};
    return dosErrorForWindowsError(error);
  }
  return static_cast<std::size_t>(moved);
}

HostResult<std::size_t> WindowsFileSystem::writeAt(FileHandle file, ByteOffset at,
                                                   std::span<const std::uint8_t> bytes) {
  Entry* entry = entryFor(file);
  if (entry == nullptr) return DosError{dos_error::invalidHandle};
  OVERLAPPED place = overlappedAt(at);
  DWORD moved = 0;
  if (!WriteFile(entry->handle, bytes.data(), transferSize(bytes.size()), &moved, &place)) {
    const DWORD error = GetLastError();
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
  if (!entry->temporaryPath.empty()) {
    discardTemporary(file);
    return Done{};
  }
  HANDLE handle = std::exchange(entry->handle, nullptr);
  if (!CloseHandle(handle)) return lastError();
  return Done{};
}

HostResult<FileFacts> WindowsFileSystem::facts(FileHandle file) {
  Entry* entry = entryFor(file);
  if (entry == nullptr) return DosError{dos_error::invalidHandle};
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(entry->handle, &information)) return lastError();
  const auto wide = [](DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | static_cast<std::uint64_t>(low);
  };
  const bool directory = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return FileFacts{
      {information.dwVolumeSerialNumber,
       wide(information.nFileIndexHigh, information.nFileIndexLow)},
      GetFileType(entry->handle) == FILE_TYPE_DISK && !directory,
      static_cast<std::int64_t>(wide(information.nFileSizeHigh, information.nFileSizeLow))};
}

// FlushFileBuffers needs a handle that may write.
HostStatus WindowsFileSystem::makeDurable(std::string_view dosName, DurableParts) {
  HANDLE file = CreateFileW(wideFromCp437(dosName).c_str(), GENERIC_WRITE, kShareDenyNone, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastError();
  const bool flushed = FlushFileBuffers(file) != 0;
  const DosError error = lastError();
  CloseHandle(file);
  if (!flushed) return error;
  return Done{};
}

HostStatus WindowsFileSystem::checkMayChange(std::string_view dosName) {
  const DWORD attributes = GetFileAttributesW(wideFromCp437(dosName).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
  const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // On a directory the attribute says nothing about making names in it.
  if (!directory && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return DosError{dos_error::accessDenied, FailureCause::permissionDenied};
  }
  return Done{};
}

// A file system that keeps no locks cannot tell two runs apart; the run goes on there as it
// would without the hold rather than never running. The hold's handle, as every handle here,
// lets nobody delete the file, nor rename or replace it, while it is open.
HostResult<FileHandle> WindowsFileSystem::openHeld(std::string_view dosName, OpenAccess access) {
  const HostResult<FileHandle> opened = open(dosName, access);
  if (!opened.ok()) return opened;
  OVERLAPPED place = overlappedAt(kHoldOffset);
  if (!LockFileEx(entryFor(opened.value())->handle,
                  LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) {
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return opened;
    close(opened.value());
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
      return DosError{dos_error::sharingViolation};
    }
    return dosErrorForWindowsError(error);
  }
  return opened;
}

HostResult<CopiedRange> WindowsFileSystem::copyRange(FileHandle from, FileHandle to, ByteOffset at,
                                                     std::size_t length) {
  Entry* target = entryFor(to);
  if (entryFor(from) == nullptr || target == nullptr || target->temporaryPath.empty()) {
    return DosError{dos_error::invalidHandle};
  }
  // One buffer serves every piece of every copy: it is made once, never zeroed again.
  if (copyBuffer_.size() < kCopyPiece) copyBuffer_.resize(kCopyPiece);
  const std::span<std::uint8_t> piece(copyBuffer_.data(), std::min(length, kCopyPiece));
  const HostResult<std::size_t> read = readAt(from, at, piece);
  if (!read.ok()) return read.error();
  const HostResult<std::size_t> written =
      writeAt(to, at, std::span<const std::uint8_t>(piece.data(), read.value()));
  if (!written.ok()) return written.error();
  return CopiedRange{written.value(), written.value() < read.value()};
}

// Where the file system keeps no access lists, or this process may not read or set them, the
// temporary keeps the access its directory gave it.
HostStatus WindowsFileSystem::takeAccessOf(FileHandle model, FileHandle temporary) {
  Entry* source = entryFor(model);
  Entry* target = entryFor(temporary);
  if (source == nullptr || target == nullptr || target->temporaryPath.empty()) {
    return DosError{dos_error::invalidHandle};
  }
  PACL accessList = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = GetSecurityInfo(source->handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &accessList, nullptr, &descriptor);
  if (error == ERROR_SUCCESS) {
    error = SetSecurityInfo(target->handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, accessList, nullptr);
    LocalFree(descriptor);
  }
  const bool keptAsMade = error == ERROR_ACCESS_DENIED || error == ERROR_NOT_SUPPORTED ||
                          error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED;
  if (error != ERROR_SUCCESS && !keptAsMade) return dosErrorForWindowsError(error);
  return Done{};
}

// No handle of this program's allows deletion, so none allows the rename over its file.
bool WindowsFileSystem::replacesHeldFiles() const { return false; }

HostResult<FileHandle> WindowsFileSystem::createTemporaryBeside(std::string_view dosTarget) {
  const std::wstring directory = directoryOf(wideFromCp437(dosTarget));
  removeStaleTemporaries(directory);
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    std::wstring path =
        directory + wideFromUtf8(temporaryName(GetCurrentProcessId(), ++temporariesMade_));
    // DELETE lets the commit rename the file through this handle.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | WRITE_DAC | DELETE,
                              FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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
  const std::wstring path = std::exchange(entry->temporaryPath, {});
  HANDLE handle = std::exchange(entry->handle, nullptr);
  HostStatus status = Done{};
  if (!FlushFileBuffers(handle)) status = lastError();
  bool renamed = false;
  if (status.ok()) {
    const RenameResult rename = renameReplacingOpenTarget(handle, wideFromCp437(dosTarget));
    renamed = rename.outcome == RenameOutcome::renamed;
    if (rename.outcome == RenameOutcome::failed) status = dosErrorForWindowsError(rename.error);
    if (renamed && !FlushFileBuffers(handle)) status = lastError();
  }
  if (!CloseHandle(handle) && status.ok()) status = lastError();
  if (status.ok() && !renamed &&
      !MoveFileExW(path.c_str(), wideFromCp437(dosTarget).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    status = lastError();
  }
  if (!status.ok() && !renamed) DeleteFileW(path.c_str());
  return status;
}

void WindowsFileSystem::discardTemporary(FileHandle temporary) {
  Entry* entry = entryFor(temporary);
  if (entry == nullptr || entry->temporaryPath.empty()) return;
  closeEntry(*entry);
}

FileHandle WindowsFileSystem::adopt(void* handle, std::wstring temporaryPath) {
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
  if (file < 0 || static_cast<std::size_t>(file) >= handles_.size()) return nullptr;
  Entry& entry = handles_[static_cast<std::size_t>(file)];
  return entry.handle == nullptr ? nullptr : &entry;
}

void WindowsFileSystem::closeEntry(Entry& entry) {
  CloseHandle(std::exchange(entry.handle, nullptr));
  const std::wstring path = std::exchange(entry.temporaryPath, {});
  if (!path.empty()) DeleteFileW(path.c_str());
}

}  // namespace cdmark::host
