/*
 * Converts text between UTF-8, Windows-1252 and the system's UTF-16, with UTF-8 as the step
 * between the other two.
 */
#include "qx/win32/wide.h"

#include <windows.h>

#include "qx/utf8.h"

namespace qx::win32 {

std::wstring WideFromUtf8(std::string_view utf8) {
  // The system call reports a zero length as an error, so empty text returns early.
  if (utf8.empty()) return {};
  // The first call only measures, the second fills. With an explicit length no terminator is
  // counted: the five bytes of "Menú" give n = 4.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                    nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::wstring WideFrom1252(std::string_view cp1252) { return WideFromUtf8(qx::ToUtf8(cp1252)); }

std::string ToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                      nullptr, nullptr);
  return utf8;
}

std::string CodePage1252From(std::wstring_view wide) { return qx::FromUtf8(ToUtf8(wide)); }

}  // namespace qx::win32
