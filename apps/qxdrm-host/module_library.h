// The module as the host loads it: libQxdrm.so opened with dlopen beside the host's own
// libraries (Qxdrm.dll beside the host on Windows), its three entry points found by their
// exported names, closed when this goes. What differs lives in module_library_posix.cpp and
// module_library_win32.cpp.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace gh71 {
class ErrorClass;
class INIClass;
}  // namespace gh71

namespace qxdrm::apps {

class ModuleLibrary {
 public:
  using Init = void (*)(gh71::ErrorClass*, gh71::INIClass*);
  using Kill = void (*)();
  using TreeApp = void (*)();
  // The entry points' exported names; a thread started at the menu's is known by its name.
  static constexpr const char* kInitName = "QXDRM:INIT";
  static constexpr const char* kKillName = "QXDRM:KILL";
  static constexpr const char* kTreeAppName = "QXDRM:TREEAPP";

  // The program's own folder, "" when it cannot be told.
  static std::string ProgramFolder();

  // The library in the installed tree's private folder ("../lib/qxdrm" from the program's
  // own folder) or in the build tree's "../lib", or wherever the program's run path finds it
  // when the program cannot tell its own folder; on Windows the DLL in the program's own
  // folder. nullopt with `error` set when it is not there (naming where it was looked for),
  // cannot be loaded or lacks an entry point.
  static std::optional<ModuleLibrary> Open(std::string& error);

  ModuleLibrary(ModuleLibrary&& other) noexcept;
  ModuleLibrary& operator=(ModuleLibrary&&) = delete;
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;
  ~ModuleLibrary();

  Init init = nullptr;
  Kill kill = nullptr;
  TreeApp tree_app = nullptr;

 private:
  explicit ModuleLibrary(void* handle) : handle_(handle) {}
  // The system's own part: the library loaded from `path` (nullptr with `error` set), an
  // exported name looked up, the library let go.
  static void* Load(std::string& path, std::string& error);
  static void* Find(void* handle, const char* name);
  static void Unload(void* handle);
  void* handle_;
};

}  // namespace qxdrm::apps
