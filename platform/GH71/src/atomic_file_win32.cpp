// Reading a whole file and replacing one atomically, on Windows: the new content goes to a
// file beside the old one, is flushed to the disk, and MoveFileEx puts it in the old one's
// place in one step.
#include <windows.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <string>
#include <system_error>

#include "atomic_file.h"
#include "temporary_names.h"

// <windows.h> makes ReplaceFile a macro for its own ReplaceFileW.
#undef ReplaceFile

namespace gh71 {
namespace {

std::string Failure(std::string_view what, const std::string& path, DWORD error) {
  return std::string(what) + " '" + path + "': " +
         std::system_category().message(static_cast<int>(error));
}

// Closes the handle it holds when it goes.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    const bool closed = !Valid() || CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// A name beside `path` that no other writer in this process or another one picks: the
// process id and a counter, with CREATE_NEW to be sure.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path p(path);
  const std::string name = TemporaryFileName(p.filename().string(), GetCurrentProcessId(), counter.fetch_add(1));
  return (p.parent_path() / name).string();
}

// Whether the process numbered `id` has ended (or never was).
bool Gone(std::uint64_t id) {
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

// The copies of `path` whose writers are gone (see the posix version).
void RemoveLeftCopies(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  std::error_code ec;
  const std::filesystem::path folder = p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::optional<std::uint64_t> writer = TemporaryFileWriter(name, entry.path().filename().string());
    if (!writer || *writer == GetCurrentProcessId() || !Gone(*writer)) continue;
    DeleteFileA(entry.path().string().c_str());
  }
}

bool WriteAll(HANDLE file, std::string_view content) {
  while (!content.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, content.data(), chunk, &written, nullptr)) return false;
    content.remove_prefix(written);
  }
  return true;
}

}  // namespace

// A named mutex for the file's full path, its letters folded as the file system folds them: a killed
// holder leaves it abandoned, which the next writer takes as its own.
WriterLock::WriterLock(const std::string& path) {
  std::error_code ec;
  std::string key = std::filesystem::absolute(path, ec).string();
  for (char& c : key) {
    c = (c == '\\' || c == '/' || c == ':') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const std::string name = "qxdrm-settings-" + std::to_string(std::hash<std::string>{}(key));
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) {
    error_ = Failure("cannot lock", path, GetLastError());
    return;
  }
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    error_ = Failure("cannot lock", path, GetLastError());
    CloseHandle(mutex);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
  RemoveLeftCopies(path);
}

WriterLock::~WriterLock() {
  if (handle_ == -1) return;
  const HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

FileRead ReadWholeFile(const std::string& path) {
  FileRead read;
  Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE |
                          FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      read.exists = true;
      read.error = Failure("cannot open", path, error);
    }
    return read;
  }
  read.exists = true;
  char buffer[8192];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) {
      read.error = Failure("cannot read", path, GetLastError());
      read.content.clear();
      return read;
    }
    if (got == 0) break;
    read.content.append(buffer, got);
  }
  return read;
}

std::optional<std::string> ReplaceFile(const std::string& path, std::string_view content) {
  std::string temporary;
  HANDLE made = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  for (int attempt = 0; attempt < 100 && made == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = TemporaryName(path);
    made = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    error = GetLastError();
    if (made == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS) break;
  }
  if (made == INVALID_HANDLE_VALUE) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return Failure("cannot create a file in", parent.empty() ? "." : parent.string(), error);
  }
  Handle file(made);

  // Names the settings file, not the temporary one, which is gone by the time anyone reads it.
  const auto fail = [&](std::string_view what) {
    const DWORD why = GetLastError();
    file.Close();
    DeleteFileA(temporary.c_str());
    return Failure(what, path, why);
  };
  if (!WriteAll(file.Get(), content)) return fail("cannot write the new copy of");
  if (!FlushFileBuffers(file.Get())) return fail("cannot flush the new copy of");
  if (!file.Close()) return fail("cannot close the new copy of");
  if (!MoveFileExA(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return fail("cannot replace");
  }
  return std::nullopt;
}

}  // namespace gh71
