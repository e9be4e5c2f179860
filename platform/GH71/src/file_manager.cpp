// The file manager of one table. The class library opens no data file here; what the modules
// rely on is which error handler each file manager reports through, and that each thread's
// file managers come and go with the thread.
#include "gh71/classes.h"
#include "qx/runtime/journal.h"

namespace gh71 {
namespace {

void Journal(const std::string& table, std::string_view what, const void* address) {
  if (!qx::journal::Enabled()) return;
  qx::journal::Record("FileManager " + table + " " + std::string(what) + " " +
                      qx::journal::Pointer(address));
}

}  // namespace

FileManager::FileManager(std::string_view table) : table_(table) {
  Journal(table_, "construct", this);
}

FileManager::~FileManager() { Journal(table_, "destroy", this); }

// Names the handler, not the file manager: the table code says which one it is.
void FileManager::SetErrors(ErrorClass* errors) {
  errors_ = errors;
  Journal(table_, "SetErrors", errors);
}

}  // namespace gh71
