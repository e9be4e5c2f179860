// A module of the tests' own: a descriptor with a per-thread area, an entry point that hands
// codes 2 and 3 on as a real module's does, and a log of every lifecycle procedure run.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "qx/runtime/module.h"

namespace qx::runtime::testing {

struct alignas(64) TestArea {
  std::int32_t marker = 0x5150;
  std::int32_t owner = 0;  // the thread number that constructed this copy
  bool constructed = false;
  double value = 2.5;
};

struct LifecycleEvent {
  std::string what;  // construct, destruct, thread_construct, thread_destruct, entry 2, entry 3
  std::int32_t thread = 0;
  const void* area = nullptr;  // for thread_construct and thread_destruct
  // construct: the loading thread's area was there and constructed; thread_construct: the
  // copy started from the home bytes; thread_destruct: the copy was still constructed.
  bool ok = false;
};

// Loads the module on construction, unloads it (if still loaded) on destruction. One at a
// time: the lifecycle procedures are plain functions and find it through a global.
class TestModule {
 public:
  TestModule();
  ~TestModule();
  TestModule(const TestModule&) = delete;
  TestModule& operator=(const TestModule&) = delete;

  bool loaded() const { return loaded_; }
  void Unload();

  ModuleDescriptor* descriptor() { return &descriptor_; }
  TestArea& home() { return home_; }
  // The calling thread's copy, by way of THR$GetInstance.
  TestArea* Mine();

  std::vector<LifecycleEvent> Events() const;
  std::vector<LifecycleEvent> Events(const std::string& what) const;
  void Record(LifecycleEvent event);

 private:
  TestArea home_;
  ModuleDescriptor descriptor_;
  bool loaded_ = false;
  mutable std::mutex mutex_;
  std::vector<LifecycleEvent> events_;
};

}  // namespace qx::runtime::testing
