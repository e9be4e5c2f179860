// The error handler and the per-thread error status it keeps its state in.
#include <string>

#include "gh71/classes.h"
#include "object_journal.h"
#include "qx/runtime/journal.h"
#include "qx/utf8.h"

namespace gh71 {

ErrorStatusClass::ErrorStatusClass() { JournalObject("ErrorStatusClass construct", this); }
ErrorStatusClass::~ErrorStatusClass() { JournalObject("ErrorStatusClass destroy", this); }

ErrorClass::ErrorClass() { JournalObject("ErrorClass construct", this); }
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
    procedure_name_.clear();
  }
  JournalObject("ErrorClass Kill", this);
}

void ErrorClass::SetProcedureName(std::optional<std::string_view> name) {
  // Every menu on every thread names itself on the one handler: the lock is held for the swap
  // alone (the old name is freed after it), and for the journal line only when it is on.
  std::string next = name.has_value() ? std::string(*name) : std::string();
  std::lock_guard lock(mutex_);
  procedure_name_.swap(next);
  // Journalled under the lock, so that the journal shows the names in the order they took
  // effect when several threads set them at once.
  if (qx::journal::Enabled()) {
    JournalObject("ErrorClass SetProcedureName", this,
                  name.has_value() ? qx::ToUtf8(*name) : std::string("-"));
  }
}

std::string ErrorClass::ProcedureName() const {
  std::lock_guard lock(mutex_);
  return procedure_name_;
}

void ErrorClass::Report(std::string_view message) {
  const std::string procedure = ProcedureName();
  JournalObject("ErrorClass Report", this,
          "procedure=" + (procedure.empty() ? std::string("-") : qx::ToUtf8(procedure)) +
              " message=" + qx::ToUtf8(message));
}

}  // namespace gh71
