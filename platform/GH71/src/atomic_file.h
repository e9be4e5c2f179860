// Reading a whole file, and replacing one so that a crash at any moment leaves either the old
// file or the new one, never a torn one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gh71 {

struct FileRead {
  bool exists = false;
  std::string content;
  std::string error;  // why an existing file could not be read; empty when it could
};
FileRead ReadWholeFile(const std::string& path);

// The writers' lock of the settings file `path` names, held while this lives: every writer of
// ours takes it around its read, change and replace, so that two processes writing one file
// never lose each other's keys. It is an advisory lock on the file's folder (on Windows a named
// mutex), which leaves no file of its own behind. Once it is held, the copies that writers
// killed while writing left beside the file are removed.
class WriterLock {
 public:
  explicit WriterLock(const std::string& path);
  ~WriterLock();
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  // Why the lock could not be taken; empty while it is held.
  const std::string& Error() const { return error_; }

 private:
  std::intptr_t handle_ = -1;
  std::string error_;
};

// Writes `content` to a new file beside `path`, flushes it to the disk, renames it over `path`
// and flushes the directory. On failure returns why, with `path` as it was and the new file
// removed.
std::optional<std::string> ReplaceFile(const std::string& path, std::string_view content);

}  // namespace gh71
