#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string_view>

#include "module_library.h"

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

void* ModuleLibrary::Load(std::string& path, std::string& error) {
  // The one beside the program when it is there, else whatever the run path finds.
  path = BesideTheProgram();
  if (path.empty() || access(path.c_str(), F_OK) != 0) path = kLibraryName;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = "cannot load " + path + ": " + (why != nullptr ? why : "the loader gave no reason");
  }
  return handle;
}

void* ModuleLibrary::Find(void* handle, const char* name) { return dlsym(handle, name); }

void ModuleLibrary::Unload(void* handle) { dlclose(handle); }

}  // namespace qxdrm::apps
