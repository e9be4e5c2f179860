/*
 * Loads the module and resolves its entry points into plain function pointers, usable only while
 * the library stays loaded.
 */
#include "module_library.h"

#include <utility>

namespace qxdrm::apps {

std::optional<ModuleLibrary> ModuleLibrary::Open(std::string& error) {
  std::string path;
  void* handle = Load(path, error);
  if (handle == nullptr) return std::nullopt;
  // Owns the handle from here on, so the return for a missing name below also unloads the library.
  ModuleLibrary library(handle);
  library.init = reinterpret_cast<Init>(Find(handle, kInitName));
  library.kill = reinterpret_cast<Kill>(Find(handle, kKillName));
  library.tree_app = reinterpret_cast<TreeApp>(Find(handle, kTreeAppName));
  // Checked in this order, so `error` names the first one missing.
  for (const auto& [found, name] : {std::pair{library.init != nullptr, kInitName},
                                    std::pair{library.kill != nullptr, kKillName},
                                    std::pair{library.tree_app != nullptr, kTreeAppName}}) {
    if (!found) {
      error = path + " has no entry point " + name + " (is it the billing menu's module?)";
      return std::nullopt;
    }
  }
  return library;
}

ModuleLibrary::ModuleLibrary(ModuleLibrary&& other) noexcept
    : init(other.init), kill(other.kill), tree_app(other.tree_app), handle_(other.handle_) {
  // Leaves one owner; otherwise both destructors would unload the same handle.
  other.handle_ = nullptr;
}

ModuleLibrary::~ModuleLibrary() {
  if (handle_ != nullptr) Unload(handle_);
}

}  // namespace qxdrm::apps
