// The library's entry point: each loader notification goes to the runtime operation for its
// code, with the module's descriptor.
#pragma once

#include <cstdint>

#include "qx/runtime/module.h"

namespace qxdrm::module {

namespace notification = qx::runtime::loader;

using LoaderOperation = std::int32_t (*)(void* instance, qx::runtime::ModuleDescriptor* module,
                                         void* reserved, std::uint32_t code);

// The runtime's four operations, by the code each serves.
struct LoaderOperations {
  LoaderOperation unload;        // __systerm
  LoaderOperation load;          // __sysinit
  LoaderOperation thread_start;  // __systhrinit
  LoaderOperation thread_end;    // __systhrterm
};

// Calls the operation for `code` and returns its result; any other code calls nothing and is
// returned as it came.
std::int32_t Dispatch(void* instance, std::uint32_t code, void* reserved,
                      qx::runtime::ModuleDescriptor* module, const LoaderOperations& operations);

// The library's entry point: the loader's three arguments, dispatched with the module's own
// descriptor to the runtime's operations.
std::int32_t EntryPoint(void* instance, std::uint32_t code, void* reserved);

}  // namespace qxdrm::module
