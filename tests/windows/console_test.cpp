// qxdrm-host.exe is a program with windows (no console of its own opens beside its menu when
// it is started from Explorer), yet started from a console it prints there: --version,
// --help and a bad option's message land in the console of the program that started it, and
// its exit code is the one the Linux host gives.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::wstring ThisFolder() {
  wchar_t exe[MAX_PATH];
  std::wstring path(exe, GetModuleFileNameW(nullptr, exe, MAX_PATH));
  return path.substr(0, path.find_last_of(L"\\/"));
}

const std::wstring kHost = ThisFolder() + L"\\qxdrm-host.exe";

TEST(HostConsole, TheHostIsAProgramWithWindows) {
  std::ifstream exe(kHost.c_str(), std::ios::binary);
  ASSERT_TRUE(exe.good());
  IMAGE_DOS_HEADER dos{};
  exe.read(reinterpret_cast<char*>(&dos), sizeof dos);
  exe.seekg(dos.e_lfanew);
  IMAGE_NT_HEADERS64 nt{};
  exe.read(reinterpret_cast<char*>(&nt), sizeof nt);
  ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
  EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// Everything the console shows, line by line, trailing blanks off.
std::vector<std::wstring> ConsoleLines() {
  const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  std::vector<std::wstring> lines;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (out == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out, &info)) return lines;
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(out, line.data(), info.dwSize.X, COORD{0, y}, &read);
    line.resize(line.find_last_not_of(L' ') + 1);
    lines.push_back(line);
  }
  CloseHandle(out);
  return lines;
}

// How a console's shell starts a program with windows: with no standard handle handed over
// (all three none), or, as `start /wait` does, apart from the console and with no word on the
// handles at all: the system then gives the console's own to whoever attaches to it.
enum class Handles { kNone, kUnsaid };

// The host started from this console, its standard handles as `handles` says.
DWORD RunInConsole(const std::wstring& arguments, Handles handles = Handles::kNone) {
  std::wstring line = L"\"" + kHost + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (handles == Handles::kNone) startup.dwFlags = STARTF_USESTDHANDLES;  // all three none
  PROCESS_INFORMATION process{};
  const DWORD flags = handles == Handles::kUnsaid ? DETACHED_PROCESS : 0;
  if (!CreateProcessW(kHost.c_str(), line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                      &startup, &process)) {
    return 1000 + GetLastError();
  }
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 999;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

bool Shows(const std::vector<std::wstring>& lines, const std::wstring& text) {
  for (const std::wstring& line : lines) {
    if (line.find(text) != std::wstring::npos) return true;
  }
  return false;
}

TEST(HostConsole, StartedFromAConsoleItPrintsThere) {
  FreeConsole();
  ASSERT_TRUE(AllocConsole()) << GetLastError();  // a console of the test's own, empty
  struct Case {
    const wchar_t* arguments;
    DWORD exit_code;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {L"--version", 0, L"qxdrm-host 0.1"},
      {L"--help", 0, L"--list-menu"},
      {L"--no-such-option", 2, L"--no-such-option"},
      // The native windows take their keys from the system: nothing here records them.
      {L"--record r.qxs", 2, L"--record: only the terminal host records"},
  };
  for (const Handles handles : {Handles::kNone, Handles::kUnsaid}) {
    for (const Case& c : cases) {
      const char* how = handles == Handles::kNone ? "no handles" : "handles unsaid";
      EXPECT_EQ(RunInConsole(c.arguments, handles), c.exit_code) << c.arguments << ", " << how;
      const std::vector<std::wstring> lines = ConsoleLines();
      EXPECT_TRUE(Shows(lines, c.shown)) << "after " << c.arguments << ", " << how << ", "
                                         << lines.size() << " lines in the console";
      // The next case's text is looked for in a console of its own.
      FreeConsole();
      ASSERT_TRUE(AllocConsole()) << GetLastError();
    }
  }
  FreeConsole();
}

}  // namespace
