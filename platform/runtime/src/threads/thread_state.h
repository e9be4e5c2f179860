// What the runtime keeps for each thread: its host-variable instances, and the guard whose
// destructor ends the thread's module areas and instances when the thread exits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "aligned_block.h"
#include "qx/runtime/module.h"

namespace qx::runtime::detail {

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
    const Recent& recent = recent_[SlotOf(variable)];
    return recent.variable == &variable ? recent.instance : FindOrMake(variable);
  }

 private:
  struct Instance {
    const ThreadVariable* variable;
    AlignedBlock block;
  };
  // The last instance found in each slot: a thread asks for the same few variables again and
  // again (the host globals, the runtime's own), each far more often than a hash costs.
  struct Recent {
    const ThreadVariable* variable = nullptr;
    void* instance = nullptr;
  };
  static constexpr std::size_t kRecentSlots = 32;
  static std::size_t SlotOf(const ThreadVariable& variable) {
    // Fibonacci hashing: the variables lie close together in a few libraries' data.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&variable));
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15u) >> 59);
  }

  // InstanceOf for a variable not in its slot: kept there from now on.
  void* FindOrMake(const ThreadVariable& variable);
  // Destroys the instances held now; returns whether there were any.
  bool DestroyInstances();

  std::vector<Instance> instances_;  // in the order they were made
  std::unordered_map<const ThreadVariable*, void*> index_;
  std::array<Recent, kRecentSlots> recent_{};
};

}  // namespace qx::runtime::detail
