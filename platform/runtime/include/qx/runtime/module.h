// The module registry and per-thread instances, exported under the names the modules import.
//
// A module hands the runtime its descriptor with each of the four loader notifications: load
// (__sysinit), unload (__systerm), thread start (__systhrinit) and thread end (__systhrterm).
// On Linux no loader tells a library of threads, so the runtime delivers thread start and end
// itself: for threads it starts, when they start and end; for any other thread, on its first
// THR$GetInstance for the module and at its exit. The thread that loads a module gets its
// per-thread area before the module constructor runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qx/runtime/symbol.h"

namespace qx::runtime {

struct ModuleDescriptor {
  const char* name;  // "Qxdrm"
  // The module's four lifecycle procedures, in this order.
  void (*construct)(void* value);  // `value` is the descriptor; handed on to StartModule
  void (*destruct)();
  void (*thread_construct)(void* area);  // on each thread's per-thread area
  void (*thread_destruct)(void* area);
  // The per-thread data area: the module names its per-thread variables by their addresses
  // inside `thread_area`, and each thread gets its own copy of that block.
  void* thread_area;
  std::size_t thread_area_size;
  std::size_t thread_area_align;
  // The library's entry point, through which the runtime delivers codes 2 and 3 for threads.
  std::int32_t (*entry)(void* instance, std::uint32_t code, void* reserved);
  void* instance;  // the module instance handle the entry point is called with
};

// A per-thread variable that a library exports (the host's $ACCESS:ACC, GlobalRequest, ...):
// the runtime makes one instance per thread from it on the thread's first use and destroys it
// when the thread ends.
struct ThreadVariable {
  std::size_t size;
  std::size_t align;
  void (*construct)(void* instance, const void* context);
  void (*destroy)(void* instance);
  const void* context;  // whatever the exporting library needs to build an instance
};

// The runtime's own start-up for a module, run first by the module constructor.
void StartModule(void* value);

}  // namespace qx::runtime

extern "C" {
// Loader notifications, each called with the module instance handle, the descriptor, the
// loader's reserved pointer and the notification code; they return nonzero on success.
std::int32_t QxSysInit(void* instance, qx::runtime::ModuleDescriptor* module, void* reserved,
                       std::uint32_t code) QX_SYMBOL("__sysinit");
std::int32_t QxSysTerm(void* instance, qx::runtime::ModuleDescriptor* module, void* reserved,
                       std::uint32_t code) QX_SYMBOL("__systerm");
std::int32_t QxSysThrInit(void* instance, qx::runtime::ModuleDescriptor* module, void* reserved,
                          std::uint32_t code) QX_SYMBOL("__systhrinit");
std::int32_t QxSysThrTerm(void* instance, qx::runtime::ModuleDescriptor* module, void* reserved,
                          std::uint32_t code) QX_SYMBOL("__systhrterm");

// The calling thread's instance of a per-thread variable: with a module, `variable` is an
// address inside its thread area; with no module (null), it is a ThreadVariable exported by a
// library.
void* QxThrGetInstance(void* variable, qx::runtime::ModuleDescriptor* module)
    QX_SYMBOL("THR$GetInstance");
}
