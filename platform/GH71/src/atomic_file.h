// Reading a whole file, and replacing one so that a crash at any moment leaves either the old
// file or the new one, never a torn one.
#pragma once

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

// Writes `content` to a new file beside `path`, flushes it to the disk, renames it over `path`
// and flushes the directory. On failure returns why, with `path` as it was and the new file
// removed.
std::optional<std::string> ReplaceFile(const std::string& path, std::string_view content);

}  // namespace gh71
