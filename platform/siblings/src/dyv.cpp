// DYV, the help module: two browsers started on threads of their own, and GenAyuda, which
// reads the whole menu list on the caller's thread.
#include <cstring>
#include <string>

#include "qx/runtime/journal.h"
#include "qx/siblings/entries.h"
#include "qx/siblings/procedures.h"
#include "support.h"

using qx::siblings::HelpMenuList;
using qx::siblings::HelpMenuRecord;
using qx::siblings::kHelpMenuRecordSize;
using qx::siblings::detail::ForJournal;
using qx::siblings::detail::JournalCalled;

namespace {

// Why a list cannot be read record by record, or "" when it can.
std::string Fault(const HelpMenuList& list) {
  if (list.count < 0) return "count=" + std::to_string(list.count) + " is negative";
  if (list.count == 0) return {};
  if (list.records == nullptr) return std::to_string(list.count) + " records at null";
  if (list.record_size < kHelpMenuRecordSize) {
    return "record_size=" + std::to_string(list.record_size) + " is less than the " +
           std::to_string(kHelpMenuRecordSize) + " bytes of a menu entry";
  }
  return {};
}

}  // namespace

void DyvInit(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qx::siblings::detail::EnterInit("DYV", errors, settings);
}
void DyvKill() { qx::siblings::detail::EnterKill("DYV"); }

void DyvBrwThy(const char* parameter) {
  JournalCalled("DYV:BRWTHY", "parameter=" + ForJournal(parameter));
  qx::siblings::detail::ShowProcedureWindow("DYV:BRWTHY", parameter);
}

void DyvTreeAyuda(const char* parameter) {
  JournalCalled("DYV:TREEAYUDA", "parameter=" + ForJournal(parameter));
  qx::siblings::detail::ShowProcedureWindow("DYV:TREEAYUDA", parameter);
}

void DyvGenAyuda(const char* procedure, const char* title, const HelpMenuList* list) {
  const bool journal = qx::journal::Enabled();
  if (journal) {
    qx::journal::Record(
        "DYV:GENAYUDA called procedure=" + ForJournal(procedure) + " title=" + ForJournal(title) +
        " records=" + (list == nullptr ? "null" : std::to_string(list->count)) +
        (list == nullptr ? "" : " record_size=" + std::to_string(list->record_size)));
  }
  if (list == nullptr) return;
  if (const std::string fault = Fault(*list); !fault.empty()) {
    if (journal) qx::journal::Record("DYV:GENAYUDA list rejected: " + fault);
    return;
  }
  const auto* bytes = static_cast<const unsigned char*>(list->records);
  std::string first, last;
  for (std::int32_t i = 0; i < list->count; ++i) {
    // Copied out: the records need not be aligned for the view, only laid out as it is.
    HelpMenuRecord record;
    std::memcpy(&record, bytes + static_cast<std::size_t>(i) * list->record_size,
                sizeof record);
    last = std::string(record.TEXTO.Trimmed());
    if (i == 0) first = last;
    if (!journal) continue;
    // Every field, so that a misplaced one shows; the text last, as it holds blanks.
    qx::journal::Record(
        "DYV:GENAYUDA record " + ForJournal(record.ORDEN.View()) +
        " level=" + std::to_string(record.LEVEL) + " colours=" + std::to_string(record.NORMALFG) +
        "/" + std::to_string(record.NORMALBG) + "/" + std::to_string(record.SELECTEDFG) + "/" +
        std::to_string(record.SELECTEDBG) + " icon=" + std::to_string(record.ICONO) +
        " boton=" + std::to_string(record.BOTON) + " key=" +
        ForJournal(record.PROCEDIMIENTO.Trimmed()) + " proceso=" +
        ForJournal(record.PROCESO.Trimmed()) + " modulo=" + ForJournal(record.MODULO.Trimmed()) +
        " " + ForJournal(record.TEXTO.View()));
  }
  // What it received, shown on the caller's thread: the menu waits until it is closed.
  qx::siblings::detail::ShowHelpSummary(list->count, first, last);
}
