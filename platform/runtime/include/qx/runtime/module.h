// The module registry and per-thread instances, exported under the names the modules import.
//
// A module hands the runtime its descriptor with each of the four loader notifications: load
// (__sysinit), unload (__systerm), thread start (__systhrinit) and thread end (__systhrterm).
// On Linux no loader tells a library of threads, so the runtime delivers thread start and end
// itself: for threads it starts, when they start and end; for any other thread, on its first
// THR$GetInstance for the module and at its exit. The thread that loads a module gets its
// per-thread area before the module constructor runs.
//
// How the runtime delivers thread start and end: it calls the descriptor's entry point with
// code 2 or 3 (with the descriptor's instance handle and a null reserved pointer), and the
// entry point hands the code on to __systhrinit or __systhrterm, as it does a loader's.
// For a thread Start() made, code 2 goes to every loaded module before the procedure runs and
// code 3 after it returns. Any other thread (the main thread, a std::thread) gets code 2 from
// its first THR$GetInstance for a module, and code 3 for each module it holds an area of when
// it exits; its host-variable instances are destroyed then too, newest first. The main thread
// ends only with the process: its areas are ended by the modules' unloads that follow, after
// the module destructors, as a loader does at process exit. On Windows the loader tells every
// DLL of every thread besides; a thread still starts and ends in each module once.
//
// The runtime runs a module's code for it (constructors, destructors, the entry point) under
// a lock of its registry, which the module's code may re-enter on the same thread: a
// lifecycle procedure must not wait for another thread that is entering the runtime, and
// must not start threads. Faults (a null descriptor, a module that is not loaded, an address
// outside the thread area) are journalled as "runtime error ..." lines and answered with 0 or
// nullptr.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qx/runtime/symbol.h"

namespace qx::runtime {

// The loader's notification codes, as a library's entry point gets them (on Windows, the
// DLL_PROCESS_DETACH, DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH and DLL_THREAD_DETACH of DllMain).
namespace loader {
inline constexpr std::uint32_t kUnload = 0;
inline constexpr std::uint32_t kLoad = 1;
inline constexpr std::uint32_t kThreadStart = 2;
inline constexpr std::uint32_t kThreadEnd = 3;
}  // namespace loader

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

// The runtime's own start-up for a module, run first by the module constructor; `value` is
// the descriptor that construct was given. Journalled as "runtime start-up Qxdrm".
void StartModule(void* value);

}  // namespace qx::runtime

extern "C" {
// Loader notifications, each called with the module instance handle, the descriptor, the
// loader's reserved pointer and the notification code; they return nonzero on success.
//
// __sysinit registers the module, gives the calling thread its area (a copy of the bytes of
// `thread_area`, then thread_construct on it) and then runs construct(descriptor); 0 when
// the module is already loaded. __systerm runs destruct(), then thread_destruct on every
// thread's area of the module still held (its code is about to go away), frees them and
// unregisters the module; threads that end later find nothing of it. __systhrinit gives the
// calling thread its area, unless it has one; __systhrterm destroys it, if it has one. Each
// acts, and is journalled, once per thread and module: on Windows the loader's code 2 for a
// thread the runtime started and its code 3 after the runtime's own end of a thread find the
// work done, and do nothing. Journalled as "runtime __sysinit Qxdrm", "runtime __systerm Qxdrm",
// "runtime __systhrinit Qxdrm thread=3" and "runtime __systhrterm Qxdrm thread=3".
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
//
// With a module the result is the same offset inside the calling thread's area, code 2 being
// delivered first when the thread has none yet; an address outside the area gives nullptr.
// With no module the thread's instance is constructed on first use and destroyed when the
// thread ends: the exporting library must stay loaded while threads hold instances. Safe to
// call from many threads at once.
void* QxThrGetInstance(void* variable, qx::runtime::ModuleDescriptor* module)
    QX_SYMBOL("THR$GetInstance");
}
