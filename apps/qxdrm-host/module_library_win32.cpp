// The module under the Windows loader: Qxdrm.dll beside the host, its entry points found by
// their exported names.
#include <windows.h>

#include <string_view>

#include "module_library.h"
#include "qx/win32/wide.h"

namespace qxdrm::apps {
namespace {

using qx::win32::ToUtf8;

constexpr std::wstring_view kLibraryName = L"Qxdrm.dll";

std::wstring ExeFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return L"";
  const std::wstring exe(path, n);
  const std::size_t slash = exe.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"" : exe.substr(0, slash);
}

}  // namespace

std::string ModuleLibrary::ProgramFolder() { return ToUtf8(ExeFolder()); }

void* ModuleLibrary::Load(std::string& path, std::string& error) {
  const std::wstring folder = ExeFolder();
  if (folder.empty()) {
    path = ToUtf8(kLibraryName);
    error = "cannot tell the host's own folder, where " + path + " is";
    return nullptr;
  }
  // From the host's folder only, and the DLLs it needs from there too.
  const std::wstring wide = folder + L"\\" + std::wstring(kLibraryName);
  path = ToUtf8(wide);
  HMODULE handle = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (handle == nullptr) {
    error = "cannot load " + path + ": error " + std::to_string(GetLastError());
  }
  return handle;
}

void* ModuleLibrary::Find(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void ModuleLibrary::Unload(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

}  // namespace qxdrm::apps
