// The file manager of one table. The class library opens no data file here; what the modules
// rely on is which error handler each file manager reports through.
#include "gh71/classes.h"
#include "qx/runtime/journal.h"

namespace gh71 {

FileManager::FileManager(std::string_view table) : table_(table) {}
FileManager::~FileManager() = default;

void FileManager::SetErrors(ErrorClass* errors) {
  errors_ = errors;
  if (qx::journal::Enabled()) {
    qx::journal::Record("FileManager " + table_ + " SetErrors " + qx::journal::Pointer(errors));
  }
}

}  // namespace gh71
