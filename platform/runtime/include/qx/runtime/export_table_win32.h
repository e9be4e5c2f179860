// What a DLL exports a function under, read from the loaded image's export table: the runtime
// journals the procedures it starts by it, and the tests' dladdr answers with it. Windows only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace qx::runtime::win32 {

// A call through an import library lands on a jump through the import table; the function
// itself is where that jump goes. Any other address, or one of no committed memory, is itself.
inline const void* FollowImportJump(const void* address) {
  const auto* code = static_cast<const unsigned char*>(address);
  MEMORY_BASIC_INFORMATION memory{};
  if (VirtualQuery(code, &memory, sizeof memory) == 0 || memory.State != MEM_COMMIT) return address;
  if (code[0] != 0xFF || code[1] != 0x25) return address;  // jmp qword ptr [rip+disp32]
  std::int32_t displacement = 0;
  std::memcpy(&displacement, code + 2, sizeof displacement);
  const void* target = nullptr;
  std::memcpy(&target, code + 6 + displacement, sizeof target);
  return target;
}

// The loaded module `address` lies in; nullptr when none.
inline HMODULE ModuleOf(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module)) {
    return nullptr;
  }
  return module;
}

// The name `module` exports `address` under; nullptr when it exports it under none.
inline const char* ExportedName(HMODULE module, const void* address) {
  if (module == nullptr) return nullptr;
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

}  // namespace qx::runtime::win32
