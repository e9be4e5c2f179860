#include "qx/named_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "qx/echo.h"

#ifdef _WIN32
#include <io.h>

#include "qx/utf8.h"
#endif

namespace qx {
namespace {

#ifdef _WIN32
// UTF-16, as the wide calls take it; nullopt for a name that is not UTF-8.
std::optional<std::wstring> Wide(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Step step = DecodeUtf8(utf8, at);
    if (!step.ok) return std::nullopt;
    char32_t cp = step.code_point;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      wide += static_cast<wchar_t>(0xD800 + (cp >> 10));
      wide += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(cp);
    }
    at += step.length;
  }
  return wide;
}

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD, which names no file.
std::string Utf8(std::wstring_view wide) {
  std::string out;
  for (std::size_t at = 0; at < wide.size(); ++at) {
    char32_t cp = static_cast<char16_t>(wide[at]);
    if (cp >= 0xD800 && cp <= 0xDBFF && at + 1 < wide.size() &&
        static_cast<char16_t>(wide[at + 1]) >= 0xDC00 && static_cast<char16_t>(wide[at + 1]) <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char16_t>(wide[++at]) - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    out += EncodeUtf8(cp);
  }
  return out;
}
#endif

}  // namespace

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

std::optional<std::string> NamedInEnvironment(const char* variable) {
#ifdef _WIN32
  const std::optional<std::wstring> name = Wide(variable);
  const wchar_t* value = name ? _wgetenv(name->c_str()) : nullptr;
  if (value == nullptr) return std::nullopt;
  return Utf8(value);
#else
  const char* value = std::getenv(variable);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
#endif
}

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
  if (std::ferror(file.get())) {
    error = "cannot read '" + EchoName(utf8_path) + "': " + std::strerror(errno);
    return std::nullopt;
  }
  return content;
}

}  // namespace qx
