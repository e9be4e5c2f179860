// The few calls of <dlfcn.h> the tests make, on Windows: LoadLibrary, GetProcAddress and the
// export table, so that a test loads and inspects the DLLs as it does the Linux libraries.
// For the Windows build of the tests only.
#pragma once

#include <windows.h>

#include <string>

#include "qx/runtime/export_table_win32.h"

inline constexpr int RTLD_LAZY = 0x1;
inline constexpr int RTLD_NOW = 0x2;
inline constexpr int RTLD_LOCAL = 0x0;
inline constexpr int RTLD_GLOBAL = 0x100;
inline constexpr int RTLD_NOLOAD = 0x4;
#define RTLD_DEFAULT nullptr

struct Dl_info {
  const char* dli_fname;
  void* dli_fbase;
  const char* dli_sname;
  void* dli_saddr;
};

namespace qx_test_dlfcn {

inline std::string& LastError() {
  thread_local std::string error;
  return error;
}

inline void Fail(const std::string& what) {
  LastError() = what + ": error " + std::to_string(GetLastError());
}

}  // namespace qx_test_dlfcn

inline void* dlopen(const char* path, int flags) {
  HMODULE module = (flags & RTLD_NOLOAD) != 0 ? GetModuleHandleA(path) : LoadLibraryA(path);
  if (module == nullptr) qx_test_dlfcn::Fail(std::string("cannot load ") + path);
  return module;
}

inline int dlclose(void* handle) {
  if (FreeLibrary(static_cast<HMODULE>(handle))) return 0;
  qx_test_dlfcn::Fail("cannot unload");
  return -1;
}

// With RTLD_DEFAULT, the program's own exports and then every DLL it has loaded.
inline void* dlsym(void* handle, const char* name) {
  if (handle != nullptr) {
    void* found = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
    if (found == nullptr) qx_test_dlfcn::Fail(std::string("no symbol ") + name);
    return found;
  }
  HMODULE modules[1024];
  DWORD needed = 0;
  using Enum = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, LPDWORD);
  static const auto enumerate = reinterpret_cast<Enum>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32EnumProcessModules")));
  if (enumerate == nullptr || !enumerate(GetCurrentProcess(), modules, sizeof modules, &needed)) {
    qx_test_dlfcn::Fail("cannot list the modules");
    return nullptr;
  }
  for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 1024; ++i) {
    if (void* found = reinterpret_cast<void*>(GetProcAddress(modules[i], name))) return found;
  }
  qx_test_dlfcn::Fail(std::string("no symbol ") + name);
  return nullptr;
}

inline char* dlerror() {
  static thread_local std::string shown;
  shown = qx_test_dlfcn::LastError();
  qx_test_dlfcn::LastError().clear();
  return shown.empty() ? nullptr : shown.data();
}

inline int dladdr(const void* address, Dl_info* info) {
  // A function's address taken through an import library is a jump to where it is.
  address = qx::runtime::win32::FollowImportJump(address);
  HMODULE module = qx::runtime::win32::ModuleOf(address);
  if (module == nullptr) return 0;
  static thread_local char file[MAX_PATH];
  GetModuleFileNameA(module, file, MAX_PATH);
  info->dli_fname = file;
  info->dli_fbase = module;
  info->dli_sname = qx::runtime::win32::ExportedName(module, address);
  info->dli_saddr = info->dli_sname != nullptr ? const_cast<void*>(address) : nullptr;
  return 1;
}
