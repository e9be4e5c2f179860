// UTF-8 and UTF-16, the text of Windows' wide calls (wchar_t is 16 bits there): one conversion
// for the runtime, the native front end and the files the host opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qx {

// Each invalid sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view utf8);
// nullopt when the text is not UTF-8: for what must name exactly what was written (a file).
std::optional<std::u16string> Utf16FromUtf8Exactly(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view utf16);

#ifdef _WIN32
inline std::wstring WideFromUtf8(std::string_view utf8) {
  const std::u16string utf16 = Utf16FromUtf8(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}
inline std::string Utf8FromWide(std::wstring_view wide) {
  return Utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
}
#endif

}  // namespace qx
