// The process's open windows, by id: how input posted from any thread finds its window, and
// how a message box finds the window of the thread that asks.
#pragma once

#include <cstdint>
#include <memory>

#include "input/event_queue.h"

namespace qx::runtime {

// Where a window was registered; handed back to unregister it.
struct RegistryPart;

// A window as its own thread's windows see it: the thread works in its newest window, which
// holds every earlier one until it closes, as modal work disables its owner.
class Holdable {
 public:
  // Called on the window's own thread.
  virtual void Hold(bool held) = 0;
  // Publishes the window if it changed since its last snapshot; on its own thread.
  virtual void PublishIfMarked() = 0;

 protected:
  ~Holdable() = default;
};

// Kept with the windows the calling thread opened; returns where, for UnregisterOpenWindow.
// The window that was the thread's newest till now is held; `held` says which, nullptr for none.
RegistryPart* RegisterOpenWindow(std::int32_t id, std::shared_ptr<EventQueue> queue,
                                 Holdable* window, Holdable*& held);
// On the window's own thread. Returns the window that is the thread's newest once it has gone,
// when that changed (it is no longer held); nullptr otherwise.
Holdable* UnregisterOpenWindow(RegistryPart* part, std::int32_t id);
// nullptr when no window of that id is open.
std::shared_ptr<EventQueue> FindOpenWindow(std::int32_t id);
// The window the calling thread opened last and has not closed, 0 for none.
std::int32_t OpenWindowOfThisThread();
// Shows the calling thread's newest window as it is now, if it changed since its last
// snapshot (the focus a person's input moved, before its handler ends).
void PublishNewestWindowOfThisThread();

}  // namespace qx::runtime
