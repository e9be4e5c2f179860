// INIT and KILL. Each runs once: the flag is taken before any work, so a call that arrives
// while the first one still runs (from a dependency's own INIT, or from another thread at the
// same moment) returns at once. The flags are taken atomically, so of two threads racing,
// exactly one does the work.
#include <atomic>
#include <cstdint>
#include <string>

#include "gh71/access.h"
#include "qx/runtime/journal.h"
#include "qxdrm/module/dependencies.h"
#include "qxdrm/module/exports.h"
#include "qxdrm/module/module_objects.h"

namespace qxdrm::module {
namespace {

constinit std::atomic<std::uint8_t> init_called{0};
constinit std::atomic<std::uint8_t> kill_called{0};

// A thread may hold no file manager for a table; that reference is skipped, not followed.
void WireFileManager(const char* code, qx::runtime::ThreadVariable& access,
                     gh71::ErrorClass* errors) {
  auto* reference = static_cast<gh71::FileManagerReference*>(QxThrGetInstance(&access, nullptr));
  if (reference == nullptr || reference->manager == nullptr) {
    qx::journal::Record(std::string("Qxdrm INIT skips $ACCESS:") + code +
                        ": no file manager on this thread");
    return;
  }
  reference->manager->SetErrors(errors);
}

void WireFileManagers(gh71::ErrorClass* errors) {
#define QX_WIRE(code) WireFileManager(#code, gh71::gh71_access_##code, errors);
  GH71_ACCESS_TABLES(QX_WIRE)
#undef QX_WIRE
}

void Init(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  ThreadErrorStatus();
  if (init_called.exchange(1, std::memory_order_acq_rel) == 1) return;
  if (errors != nullptr) AdoptErrors(errors);
  if (settings != nullptr) AdoptSettings(settings);
  WireFileManagers(ModuleErrors());
  for (const Dependency& dependency : Dependencies()) dependency.init(errors, settings);
}

void Kill() {
  ThreadErrorStatus();
  if (kill_called.exchange(1, std::memory_order_acq_rel) == 1) return;
  for (const Dependency& dependency : Dependencies()) dependency.kill();
}

}  // namespace
}  // namespace qxdrm::module

void QxdrmInit(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qxdrm::module::Init(errors, settings);
}

void QxdrmKill() { qxdrm::module::Kill(); }
