#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string_view>
#include <vector>

#include "module_library.h"

namespace qxdrm::apps {
namespace {

constexpr std::string_view kLibraryName = "libQxdrm.so";

// Where the module may lie, seen from the program's folder: the installed tree's private
// library folder, then the build tree's lib/. Empty when the program's path is unknown.
std::vector<std::string> BesideTheProgram() {
  const std::string folder = ModuleLibrary::ProgramFolder();
  if (folder.empty()) return {};
  std::vector<std::string> paths;
  for (const char* relative : {QXDRM_MODULE_FOLDER, "../lib"}) {
    paths.push_back((std::filesystem::path(folder) / relative / kLibraryName).lexically_normal().string());
  }
  return paths;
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
  // The first beside the program that is there; whatever the run path finds only when the
  // program cannot tell where it is.
  const std::vector<std::string> candidates = BesideTheProgram();
  path = std::string(kLibraryName);
  for (const std::string& candidate : candidates) {
    if (access(candidate.c_str(), F_OK) == 0) {
      path = candidate;
      break;
    }
  }
  if (!candidates.empty() && path == kLibraryName) {
    error = "cannot find " + path + ": looked for";
    for (const std::string& candidate : candidates) {
      error += (&candidate == &candidates.front() ? " " : " and ") + candidate;
    }
    return nullptr;
  }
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
