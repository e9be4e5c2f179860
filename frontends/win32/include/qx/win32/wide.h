// The runtime's Windows-1252 texts and UTF-8 as the system's UTF-16, and back; for every part
// of the Windows build that speaks to the system.
#pragma once

#include <string>
#include <string_view>

namespace qx::win32 {

std::wstring WideFromUtf8(std::string_view utf8);
std::wstring WideFrom1252(std::string_view cp1252);
std::string CodePage1252From(std::wstring_view wide);
std::string ToUtf8(std::wstring_view wide);

}  // namespace qx::win32
