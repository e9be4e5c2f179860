// The runtime's side of the loaded modules: the lifecycle operations behind their exported
// names, and thread start and end for the threads the runtime starts and for thread exit.
#pragma once

#include <cstdint>

#include "qx/runtime/module.h"

namespace qx::runtime::detail {

// Behind __sysinit, __systerm, __systhrinit, __systhrterm and THR$GetInstance (module.h).
std::int32_t SysInit(ModuleDescriptor* module);
std::int32_t SysTerm(ModuleDescriptor* module);
std::int32_t SysThrInit(ModuleDescriptor* module);
std::int32_t SysThrTerm(ModuleDescriptor* module);
void* ThrGetInstance(void* variable, ModuleDescriptor* module);

// Delivers thread start (code 2) to every loaded module the thread has not started in yet,
// for a thread the runtime started.
void StartThreadAreas();

// Delivers thread end (code 3) for the calling thread: to every loaded module when `every`,
// otherwise to those it holds an area of. An area that the module's entry point leaves in
// place is ended by the runtime itself. Returns whether any module was told.
bool EndThreadAreas(bool every);

}  // namespace qx::runtime::detail
