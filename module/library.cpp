// The load and unload notifications, which Linux gives a library only as its constructor and
// destructor; the runtime delivers thread start and end.
#include <dlfcn.h>

#include "qxdrm/module/entry_point.h"
#include "qxdrm/module/module_objects.h"

namespace qxdrm::module {
namespace {

// The instance handle is the address the library was loaded at.
void* LoadAddress() {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(&EntryPoint), &info) != 0 ? info.dli_fbase : nullptr;
}

__attribute__((constructor)) void OnLoad() {
  Descriptor().instance = LoadAddress();
  EntryPoint(Descriptor().instance, notification::kLoad, nullptr);
}

__attribute__((destructor)) void OnUnload() {
  EntryPoint(Descriptor().instance, notification::kUnload, nullptr);
}

}  // namespace
}  // namespace qxdrm::module
