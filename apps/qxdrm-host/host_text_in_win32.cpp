#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

#include "host_text_in.h"
#include "qx/win32/wide.h"

namespace qxdrm::apps {

std::vector<std::string> HostArguments(int /*argc*/, char** /*argv*/) {
  std::vector<std::string> arguments;
  int count = 0;
  // The C runtime's own rule for splitting a command line, applied to its UTF-16 form.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(qx::win32::ToUtf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const wchar_t* value = _wgetenv(qx::win32::WideFromUtf8(name).c_str());
  if (value == nullptr) return std::nullopt;
  return qx::win32::ToUtf8(value);
}

// The C runtime's copy and the process's own, which CreateProcess hands to a program.
void RemoveEnvironmentVariable(const std::string& name) {
  const std::wstring wide = qx::win32::WideFromUtf8(name);
  _wputenv_s(wide.c_str(), L"");
  SetEnvironmentVariableW(wide.c_str(), nullptr);
}

}  // namespace qxdrm::apps
