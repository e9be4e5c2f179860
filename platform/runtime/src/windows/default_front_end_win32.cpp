// The native windows for a process that installs no front end: frontends/win32 as the
// presenter library beside the runtime, loaded on the first window and kept.
#include <windows.h>

#include <string>

#include "default_front_end.h"

namespace qx::runtime::detail {
namespace {

// The runtime's own folder: the presenter library is installed beside it.
std::wstring RuntimeFolder() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&RuntimeFolder), &self)) {
    return L"";
  }
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return L"";
  std::wstring folder(path, n);
  const std::size_t slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"" : folder.substr(0, slash);
}

}  // namespace

const char* InstallSystemFrontEnd() {
  const std::wstring folder = RuntimeFolder();
  if (folder.empty()) return "the runtime's own folder cannot be told";
  const std::wstring path = folder + L"\\qx_presenter.dll";
  HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr) return "qx_presenter.dll, beside qx_runtime.dll, cannot be loaded";
  using Start = int (*)();
  const auto start = reinterpret_cast<Start>(
      reinterpret_cast<void*>(GetProcAddress(library, "QxStartPresenter")));
  if (start == nullptr) return "qx_presenter.dll has no QxStartPresenter";
  // Kept loaded: its windows and their thread live as long as the process.
  return start() != 0 ? "" : "the native windows' thread could not be started";
}

}  // namespace qx::runtime::detail
