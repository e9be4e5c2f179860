// What makes this shared library a module: its descriptor, its entry point, and the load and
// unload notifications, which Linux gives a library only as its constructor and destructor.
#include <dlfcn.h>

#include "qxdrm/module/entry_point.h"
#include "qxdrm/module/module_objects.h"
#include "qxdrm/module/thread_area.h"

namespace qxdrm::module {
namespace {

std::int32_t EntryPoint(void* instance, std::uint32_t code, void* reserved);

constinit ThreadArea home{};

constinit qx::runtime::ModuleDescriptor descriptor = {
    "Qxdrm",
    ConstructModule,
    DestructModule,
    ConstructThread,
    DestructThread,
    &home,
    sizeof(ThreadArea),
    alignof(ThreadArea),
    EntryPoint,
    nullptr,
};

std::int32_t EntryPoint(void* instance, std::uint32_t code, void* reserved) {
  static constexpr LoaderOperations kRuntime = {QxSysTerm, QxSysInit, QxSysThrInit, QxSysThrTerm};
  return Dispatch(instance, code, reserved, &descriptor, kRuntime);
}

// The instance handle is the address the library was loaded at.
void* LoadAddress() {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(&EntryPoint), &info) != 0 ? info.dli_fbase : nullptr;
}

__attribute__((constructor)) void OnLoad() {
  descriptor.instance = LoadAddress();
  EntryPoint(descriptor.instance, notification::kLoad, nullptr);
}

__attribute__((destructor)) void OnUnload() {
  EntryPoint(descriptor.instance, notification::kUnload, nullptr);
}

}  // namespace

ThreadArea& ThreadAreaHome() { return home; }
qx::runtime::ModuleDescriptor& Descriptor() { return descriptor; }

}  // namespace qxdrm::module
