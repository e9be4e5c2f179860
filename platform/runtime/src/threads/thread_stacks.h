// The stacks of the threads Start makes on POSIX systems, kept for the next thread rather than
// given back: a stack the system's threads library makes is mapped, guarded and, at every
// thread's end, advised away, and each of those changes to the address space stops every other
// core running the process to flush its mappings. Menus on many threads at once spent most of
// their time there.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <optional>

namespace qx::runtime::detail {

struct ThreadStack {
  void* base = nullptr;  // the lowest usable byte, above the guard page
  std::size_t size = 0;  // what the thread was asked for, and room for the threads library's
                         // own (its record and the static thread-local storage lie at the top)
  std::size_t asked = 0;
};

// A stack of at least `size` bytes for a new thread's own frames: one a thread that has ended
// left, once that thread is gone, or a new one; nullopt when no memory can be mapped.
std::optional<ThreadStack> TakeStack(std::size_t size);
// The stack of a thread that will not use it again: `thread`, now in its last steps, is joined
// by whoever takes the stack next, and by ReapStackThreads.
void LeaveStack(const ThreadStack& stack, pthread_t thread);
// A stack taken for a thread that could not be made.
void ReturnStack(const ThreadStack& stack);
// Joins the threads that left their stacks and have not been joined, so that none outlives a
// host's wait for its threads unjoined.
void ReapStackThreads();

}  // namespace qx::runtime::detail
