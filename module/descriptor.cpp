// What makes this shared library a module: its descriptor and its entry point. How the
// loader's notifications reach the entry point is the platform's (library.cpp,
// library_win32.cpp).
#include "qxdrm/module/entry_point.h"
#include "qxdrm/module/module_objects.h"
#include "qxdrm/module/thread_area.h"

namespace qxdrm::module {
namespace {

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

}  // namespace

std::int32_t EntryPoint(void* instance, std::uint32_t code, void* reserved) {
  static constexpr LoaderOperations kRuntime = {QxSysTerm, QxSysInit, QxSysThrInit, QxSysThrTerm};
  return Dispatch(instance, code, reserved, &descriptor, kRuntime);
}

ThreadArea& ThreadAreaHome() { return home; }
qx::runtime::ModuleDescriptor& Descriptor() { return descriptor; }

}  // namespace qxdrm::module
