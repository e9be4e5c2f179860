// The few calls of <dlfcn.h> the tests make, on Windows: LoadLibrary, GetProcAddress and the
// export table, so that a test loads and inspects the DLLs as it does the Linux libraries.
// For the Windows build of the tests only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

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

// The name `module` exports `address` under; "" when none.
inline const char* ExportedName(HMODULE module, const void* address) {
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (directory.VirtualAddress == 0) return nullptr;
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
  const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    if (base + functions[ordinals[i]] == address) {
      return reinterpret_cast<const char*>(base + names[i]);
    }
  }
  return nullptr;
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

// A function's address taken through an import library is a jump through the import table;
// the function is where it goes.
inline const void* FollowImportJump(const void* address) {
  const auto* code = static_cast<const unsigned char*>(address);
  if (code[0] != 0xFF || code[1] != 0x25) return address;  // jmp qword ptr [rip+disp32]
  std::int32_t displacement = 0;
  std::memcpy(&displacement, code + 2, sizeof displacement);
  const void* target = nullptr;
  std::memcpy(&target, code + 6 + displacement, sizeof target);
  return target;
}

inline int dladdr(const void* address, Dl_info* info) {
  address = FollowImportJump(address);
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &module)) {
    return 0;
  }
  static thread_local char file[MAX_PATH];
  GetModuleFileNameA(module, file, MAX_PATH);
  info->dli_fname = file;
  info->dli_fbase = module;
  info->dli_sname = qx_test_dlfcn::ExportedName(module, address);
  info->dli_saddr = info->dli_sname != nullptr ? const_cast<void*>(address) : nullptr;
  return 1;
}
