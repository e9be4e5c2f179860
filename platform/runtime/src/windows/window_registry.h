// The process's open windows, by id: how input posted from any thread finds its window, and
// how a message box finds the window of the thread that asks.
#pragma once

#include <cstdint>
#include <memory>

#include "input/event_queue.h"

namespace qx::runtime {

// Where a window was registered; handed back to unregister it.
struct RegistryPart;

// Kept with the windows the calling thread opened; returns where, for UnregisterOpenWindow.
RegistryPart* RegisterOpenWindow(std::int32_t id, std::shared_ptr<EventQueue> queue);
// From any thread.
void UnregisterOpenWindow(RegistryPart* part, std::int32_t id);
// nullptr when no window of that id is open.
std::shared_ptr<EventQueue> FindOpenWindow(std::int32_t id);
// The window the calling thread opened last and has not closed, 0 for none.
std::int32_t OpenWindowOfThisThread();

}  // namespace qx::runtime
