// A program of the tests' own, started by the runtime in place of the administration program on
// Windows. It writes what it was started with to the file named by QX_PROBE_OUTPUT, each item
// ended by a zero byte: exe=PATH stdin=nul|other console=none|open, then line= and its whole
// command line, in UTF-8, exactly as GetCommandLine gives it. It also writes one line to
// standard output and one to standard error, for the program log.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<std::size_t>(size - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  return text;
}

// NUL is a character device that is no console.
bool InputIsNul() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  return in != nullptr && in != INVALID_HANDLE_VALUE && GetFileType(in) == FILE_TYPE_CHAR &&
         GetConsoleMode(in, &mode) == 0;
}

void Say(DWORD which, const char* text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(which), text, static_cast<DWORD>(std::char_traits<char>::length(text)),
            &written, nullptr);
}

}  // namespace

int main() {
  Say(STD_OUTPUT_HANDLE, "probe output\r\n");
  Say(STD_ERROR_HANDLE, "probe errors\r\n");
  wchar_t output[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"QX_PROBE_OUTPUT", output, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 2;
  wchar_t exe[MAX_PATH];
  exe[GetModuleFileNameW(nullptr, exe, MAX_PATH) % MAX_PATH] = L'\0';
  const std::string items[] = {
      "exe=" + Utf8(exe),
      std::string("stdin=") + (InputIsNul() ? "nul" : "other"),
      std::string("console=") + (GetConsoleWindow() == nullptr ? "none" : "open"),
      "line=" + Utf8(GetCommandLineW()),
  };
  std::FILE* file = _wfopen(output, L"wb");
  if (file == nullptr) return 3;
  for (const std::string& item : items) {
    std::fwrite(item.data(), 1, item.size(), file);
    std::fputc('\0', file);
  }
  return std::fclose(file) == 0 ? 0 : 4;
}
