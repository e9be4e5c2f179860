/*
 * Drives a module owned by the tests through load, thread and unload steps, and logs each one. The
 * constructor fills the descriptor with the plain functions below and calls QxSysInit. Those
 * functions take no object, so they reach it through the global current, which has to be set
 * before that call and cleared only after the unload. Entry passes codes 2 and 3 on to the
 * runtime's thread calls and returns any other code as its result.
 */
#include "test_module.h"

#include <cstring>
#include <new>

#include "qx/runtime/threads.h"

namespace qx::runtime::testing {
namespace {

TestModule* current = nullptr;

void Construct(void* value) {
  StartModule(value);
  auto* area = static_cast<TestArea*>(QxThrGetInstance(&current->home().marker, current->descriptor()));
  current->Record({"construct", ThreadNumber(), area,
                   value == current->descriptor() && area != nullptr && area->constructed});
}

void Destruct() { current->Record({"destruct", ThreadNumber(), nullptr, true}); }

void ThreadConstruct(void* area) {
  // Compared before owner and constructed are written, because those writes would make the copy
  // differ from the home bytes.
  const bool from_home = std::memcmp(area, &current->home(), sizeof(TestArea)) == 0;
  auto* copy = std::launder(static_cast<TestArea*>(area));
  copy->owner = ThreadNumber();
  copy->constructed = true;
  current->Record({"thread_construct", ThreadNumber(), area, from_home});
}

void ThreadDestruct(void* area) {
  auto* copy = std::launder(static_cast<TestArea*>(area));
  // Read before the flag is cleared, so a second destruct of the same copy would be logged with ok
  // false.
  const bool was_constructed = copy->constructed;
  copy->constructed = false;
  current->Record({"thread_destruct", ThreadNumber(), area, was_constructed});
}

std::int32_t Entry(void* instance, std::uint32_t code, void* reserved) {
  current->Record({"entry " + std::to_string(code), ThreadNumber(), nullptr, true});
  switch (code) {
    case 2: return QxSysThrInit(instance, current->descriptor(), reserved, code);
    case 3: return QxSysThrTerm(instance, current->descriptor(), reserved, code);
    default: return static_cast<std::int32_t>(code);
  }
}

}  // namespace

TestModule::TestModule()
    : descriptor_{"TestModule", Construct,        Destruct, ThreadConstruct, ThreadDestruct,
                  &home_,       sizeof(TestArea), alignof(TestArea), Entry,  this} {
  current = this;
  loaded_ = QxSysInit(this, &descriptor_, nullptr, 1) != 0;
}

TestModule::~TestModule() {
  Unload();
  current = nullptr;
}

void TestModule::Unload() {
  // The flag makes a repeated call harmless: the destructor calls this again after a test has
  // unloaded the module itself.
  if (loaded_) QxSysTerm(this, &descriptor_, nullptr, 0);
  loaded_ = false;
}

TestArea* TestModule::Mine() {
  return static_cast<TestArea*>(QxThrGetInstance(&home_.marker, &descriptor_));
}

std::vector<LifecycleEvent> TestModule::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<LifecycleEvent> TestModule::Events(const std::string& what) const {
  std::vector<LifecycleEvent> out;
  // Walks a copy made under the lock. The mutex is not recursive, so it must not be held here when
  // Events() is called.
  for (const LifecycleEvent& e : Events()) {
    if (e.what == what) out.push_back(e);
  }
  return out;
}

void TestModule::Record(LifecycleEvent event) {
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(event));
}

}  // namespace qx::runtime::testing
