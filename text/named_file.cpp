/*
 * Opens files and reads environment variables by UTF-8 names. On Windows each name is converted
 * for the wide calls, elsewhere its bytes are passed unchanged. The openers report failure through
 * errno, which ReadNamedFile turns into a message.
 */
#include "qx/named_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "qx/echo.h"

#ifdef _WIN32
#include <io.h>

#include "qx/utf16.h"
#endif

namespace qx {

#ifdef _WIN32
namespace {

// The wide calls' form of a name; nullopt for one that is not UTF-8.
std::optional<std::wstring> Wide(std::string_view utf8) {
  const std::optional<std::u16string> utf16 = Utf16FromUtf8Exactly(utf8);
  if (!utf16) return std::nullopt;
  // wchar_t is 16 bits on Windows, so each UTF-16 unit, surrogates included, carries over one to
  // one.
  return std::wstring(utf16->begin(), utf16->end());
}

}  // namespace
#endif

// The caller closes the file. A name that cannot be converted sets EILSEQ, so it reads as an
// ordinary failed open.
std::FILE* OpenNamedFile(const std::string& utf8_path, const char* mode) {
#ifdef _WIN32
  const std::optional<std::wstring> path = Wide(utf8_path);
  const std::optional<std::wstring> wide_mode = Wide(mode);
  if (!path || !wide_mode) {
    errno = EILSEQ;
    return nullptr;
  }
  return _wfopen(path->c_str(), wide_mode->c_str());
#else
  return std::fopen(utf8_path.c_str(), mode);
#endif
}

// Returns -1 with errno set on failure; permissions matter only when flags ask for the file to be
// created.
int OpenNamedDescriptor(const std::string& utf8_path, int flags, int permissions) {
#ifdef _WIN32
  const std::optional<std::wstring> path = Wide(utf8_path);
  if (!path) {
    errno = EILSEQ;
    return -1;
  }
  return _wopen(path->c_str(), flags, permissions);
#else
  return ::open(utf8_path.c_str(), flags, permissions);
#endif
}

// Meant for a mode already found not regular: a regular file's mode would also reach the last
// line.
const char* NotRegularFile(unsigned mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
#ifdef S_ISSOCK
  if (S_ISSOCK(mode)) return "a socket";
#endif
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

// Returns a copy, so later changes to the environment do not touch it; nullopt means the variable
// is not set.
std::optional<std::string> NamedInEnvironment(const char* variable) {
#ifdef _WIN32
  const std::optional<std::wstring> name = Wide(variable);
  const wchar_t* value = name ? _wgetenv(name->c_str()) : nullptr;
  if (value == nullptr) return std::nullopt;
  return Utf8FromWide(value);
#else
  const char* value = std::getenv(variable);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
#endif
}

// An empty file gives an empty string, not nullopt, and error is written only on failure. Binary
// mode keeps line ends as they are stored.
std::optional<std::string> ReadNamedFile(const std::string& utf8_path, std::string& error) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenNamedFile(utf8_path, "rb"),
                                                             &std::fclose);
  if (!file) {
    error = "cannot open '" + EchoName(utf8_path) + "': " + std::strerror(errno);
    return std::nullopt;
  }
  std::string content;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) content.append(buffer, n);
  // A read of 0 bytes means either the end or a failure; only this check tells them apart, and
  // what was read before a failure is dropped.
  if (std::ferror(file.get())) {
    error = "cannot read '" + EchoName(utf8_path) + "': " + std::strerror(errno);
    return std::nullopt;
  }
  return content;
}

}  // namespace qx
