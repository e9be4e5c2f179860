/*
 * Converts text between UTF-16, UTF-8 and code page 1252, going through UTF-8 between the other
 * two, with the shared qx converters.
 */
#include "qx/win32/wide.h"

#include "qx/utf16.h"
#include "qx/utf8.h"

namespace qx::win32 {

std::wstring WideFromUtf8(std::string_view utf8) { return qx::WideFromUtf8(utf8); }

std::wstring WideFrom1252(std::string_view cp1252) { return WideFromUtf8(qx::ToUtf8(cp1252)); }

std::string ToUtf8(std::wstring_view wide) { return qx::Utf8FromWide(wide); }

std::string CodePage1252From(std::wstring_view wide) { return qx::FromUtf8(ToUtf8(wide)); }

}  // namespace qx::win32
