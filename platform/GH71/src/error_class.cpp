// The error handler and the per-thread error status it keeps its state in.
#include <atomic>
#include <cstdint>
#include <string>

#include "gh71/classes.h"
#include "object_journal.h"
#include "procedure_names.h"
#include "qx/runtime/journal.h"
#include "qx/utf8.h"

namespace gh71 {

ErrorStatusClass::ErrorStatusClass() { JournalObject("ErrorStatusClass construct", this); }
ErrorStatusClass::~ErrorStatusClass() { JournalObject("ErrorStatusClass destroy", this); }

namespace {

std::atomic<std::uint64_t> next_serial{1};

}  // namespace

ErrorClass::ErrorClass() : serial_(next_serial.fetch_add(1, std::memory_order_relaxed)) {
  JournalObject("ErrorClass construct", this);
}
ErrorClass::~ErrorClass() { JournalObject("ErrorClass destroy", this); }

void ErrorClass::Init(ErrorStatusClass* status) {
  {
    std::lock_guard lock(mutex_);
    status_ = status;
  }
  JournalObject("ErrorClass Init", this, "status=" + qx::journal::Pointer(status));
}

void ErrorClass::Kill() {
  {
    std::lock_guard lock(mutex_);
    status_ = nullptr;
    procedure_names::End(serial_);
  }
  JournalObject("ErrorClass Kill", this);
}

const std::string* ErrorClass::KeptName(std::string_view name) {
  auto found = names_.find(name);
  if (found == names_.end()) found = names_.emplace(name).first;
  return &*found;
}

void ErrorClass::SetProcedureName(std::optional<std::string_view> name) {
  // Every menu on every thread names itself on the one handler, as it opens and as it closes:
  // with the journal off, each thread keeps what it set where no other thread writes, and
  // takes the handler's lock only for a name it has not set before.
  if (!qx::journal::Enabled()) {
    const std::string* next = nullptr;
    if (name.has_value()) {
      next = procedure_names::LastSetHere(serial_, *name);
      if (next == nullptr) {
        std::lock_guard lock(mutex_);
        next = KeptName(*name);
      }
    }
    procedure_names::Set(serial_, next);
    return;
  }
  // Journalled under the lock, so that the journal shows the names in the order they took
  // effect when several threads set them at once.
  std::lock_guard lock(mutex_);
  procedure_names::Set(serial_, name.has_value() ? KeptName(*name) : nullptr);
  JournalObject("ErrorClass SetProcedureName", this,
                name.has_value() ? qx::ToUtf8(*name) : std::string("-"));
}

std::string ErrorClass::ProcedureName() const {
  const std::string* name = procedure_names::Current(serial_);
  return name == nullptr ? std::string() : *name;
}

void ErrorClass::Report(std::string_view message) {
  const std::string procedure = ProcedureName();
  JournalObject("ErrorClass Report", this,
          "procedure=" + (procedure.empty() ? std::string("-") : qx::ToUtf8(procedure)) +
              " message=" + qx::ToUtf8(message));
}

}  // namespace gh71
