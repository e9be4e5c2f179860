/*
 * Asks for the password at the Windows console with echo switched off, gathers the line in UTF-16
 * and returns it as UTF-8, after putting the console mode back.
 */
#include <windows.h>

#include <cstdio>

#include "password_prompt.h"
#include "qx/win32/wide.h"

namespace qxdrm::apps {

std::optional<std::string> ReadPassword(std::string& error) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (in == nullptr || in == INVALID_HANDLE_VALUE || GetConsoleMode(in, &mode) == 0) {
    error = "the profile asks for the password, but standard input is not a console";
    return std::nullopt;
  }
  std::fputs("Contraseña: ", stderr);
  std::fflush(stderr);
  SetConsoleMode(in, (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT);
  std::wstring line;
  wchar_t c = 0;
  DWORD got = 0;
  while (ReadConsoleW(in, &c, 1, &got, nullptr) && got == 1 && c != L'\n') {
    // Enter arrives as \r\n: the \r is dropped, the \n ends the loop.
    if (c != L'\r') line += c;
  }
  SetConsoleMode(in, mode);
  std::fputs("\n", stderr);
  return qx::win32::ToUtf8(line);
}

}  // namespace qxdrm::apps
