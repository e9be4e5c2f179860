#include "module_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string_view>

namespace qxdrm::apps {
namespace {

constexpr std::string_view kLibraryName = "libQxdrm.so";

// "<folder of the program>/../lib/libQxdrm.so", or "" when the program's path is unknown.
std::string BesideTheProgram() {
  const std::string folder = ModuleLibrary::ProgramFolder();
  return folder.empty() ? "" : folder + "/../lib/" + std::string(kLibraryName);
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
  const std::string beside = BesideTheProgram();
  void* handle = nullptr;
  if (!beside.empty() && access(beside.c_str(), F_OK) == 0) {
    handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
  } else {
    handle = dlopen(std::string(kLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (handle == nullptr) {
    const char* why = dlerror();
    error = "cannot load " + (beside.empty() ? std::string(kLibraryName) : beside) + ": " +
            (why != nullptr ? why : "unknown reason");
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
      error = std::string(kLibraryName) + " has no entry point " + name;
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
