// What the runtime keeps for each thread: its host-variable instances, and the guard whose
// destructor ends the thread's module areas and instances when the thread exits.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "aligned_block.h"
#include "qx/runtime/module.h"

namespace qx::runtime::detail {

// Keeps the library that holds `address` loaded for the rest of the process. The runtime
// destroys a thread's instances of a library's per-thread variables when the thread ends, on
// threads that library cannot see, with the library's own code.
void KeepLoaded(const void* address);

class ThreadState {
 public:
  // The calling thread's state, made on first use; nullptr once the thread's end has been
  // handled (a destructor of some other library's thread_local running after ours).
  static ThreadState* Current();

  ThreadState() = default;
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;
  // Delivers the end of the thread to every module it holds an area of, then destroys its
  // host-variable instances, newest first.
  ~ThreadState();

  // The thread's instance of `variable`, constructed on first use; nullptr (journalled) when
  // the variable asks for an impossible alignment.
  void* InstanceOf(const ThreadVariable& variable) {
    const auto found = index_.find(&variable);
    return found != index_.end() ? found->second : Make(variable);
  }

 private:
  struct Instance {
    const ThreadVariable* variable;
    AlignedBlock block;
  };
  // InstanceOf for a variable the thread has no instance of yet.
  void* Make(const ThreadVariable& variable);
  // Destroys the instances held now; returns whether there were any.
  bool DestroyInstances();

  std::vector<Instance> instances_;  // in the order they were made
  std::unordered_map<const ThreadVariable*, void*> index_;
};

}  // namespace qx::runtime::detail
