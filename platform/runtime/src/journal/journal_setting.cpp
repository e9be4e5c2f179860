#include "journal_setting.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "qx/named_file.h"
#include "qx/runtime/journal.h"

namespace qx::runtime::detail {

void JournalToSettingsFile() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::optional<std::string> path = NamedInEnvironment("QX_JOURNAL");
    if (!path || path->empty()) return;
    std::string error;
    // Kept to the process's end: the last lines are written as its modules unload.
    std::unique_ptr<journal::FileSink> sink = journal::FileSink::Open(*path, error);
    if (sink == nullptr) {
      std::fprintf(stderr, "qx_runtime: QX_JOURNAL: %s\n", error.c_str());
      return;
    }
    journal::Attach(*sink.release());
  });
}

}  // namespace qx::runtime::detail
