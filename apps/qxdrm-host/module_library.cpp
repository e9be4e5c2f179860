#include "module_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string_view>

namespace qxdrm::apps {
namespace {

constexpr std::string_view kLibraryName = "libQxdrm.so";

// "<folder of the program>/../lib/libQxdrm.so", made plain, or "" when the program's path is unknown.
std::string BesideTheProgram() {
  const std::string folder = ModuleLibrary::ProgramFolder();
  if (folder.empty()) return "";
  return (std::filesystem::path(folder) / ".." / "lib" / kLibraryName).lexically_normal().string();
}

}  // namespace

std::string ModuleLibrary::ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  const std::string exe(path, static_cast<std::size_t>(n));
  const std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash);
}

std::optional<ModuleLibrary> ModuleLibrary::Open(std::string& error) {
  // The one beside the program when it is there, else whatever the run path finds.
  std::string path = BesideTheProgram();
  if (path.empty() || access(path.c_str(), F_OK) != 0) path = kLibraryName;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = "cannot load " + path + ": " + (why != nullptr ? why : "the loader gave no reason");
    return std::nullopt;
  }
  ModuleLibrary library(handle);
  library.init = reinterpret_cast<Init>(dlsym(handle, "QXDRM:INIT"));
  library.kill = reinterpret_cast<Kill>(dlsym(handle, "QXDRM:KILL"));
  library.tree_app = reinterpret_cast<TreeApp>(dlsym(handle, "QXDRM:TREEAPP"));
  for (const auto& [found, name] : {std::pair{library.init != nullptr, "QXDRM:INIT"},
                                    std::pair{library.kill != nullptr, "QXDRM:KILL"},
                                    std::pair{library.tree_app != nullptr, "QXDRM:TREEAPP"}}) {
    if (!found) {
      error = path + " has no entry point " + name + " (is it the billing menu's module?)";
      return std::nullopt;
    }
  }
  return library;
}

ModuleLibrary::ModuleLibrary(ModuleLibrary&& other) noexcept
    : init(other.init), kill(other.kill), tree_app(other.tree_app), handle_(other.handle_) {
  other.handle_ = nullptr;
}

ModuleLibrary::~ModuleLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

}  // namespace qxdrm::apps
