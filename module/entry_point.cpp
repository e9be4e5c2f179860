/*
 * Turns a loader notification code into one call from the operations table passed in, and hands
 * back that call's result.
 */
#include "qxdrm/module/entry_point.h"

namespace qxdrm::module {

std::int32_t Dispatch(void* instance, std::uint32_t code, void* reserved,
                      qx::runtime::ModuleDescriptor* module, const LoaderOperations& operations) {
  LoaderOperation operation = nullptr;
  switch (code) {
    case notification::kUnload: operation = operations.unload; break;
    case notification::kLoad: operation = operations.load; break;
    case notification::kThreadStart: operation = operations.thread_start; break;
    case notification::kThreadEnd: operation = operations.thread_end; break;
    // An unlisted code runs no operation and is itself the result: 7 returns 7, which DllMain
    // reports as TRUE.
    default: return static_cast<std::int32_t>(code);
  }
  return operation(instance, module, reserved, code);
}

}  // namespace qxdrm::module
