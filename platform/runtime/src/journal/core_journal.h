// Journal lines of the runtime's own faults: what went wrong, where, and with which value.
#pragma once

#include <string>
#include <string_view>

#include "qx/runtime/journal.h"

namespace qx::runtime::detail {

// "runtime error <what>".
inline void RecordError(std::string_view what) {
  if (!journal::Enabled()) return;
  std::string line = "runtime error ";
  line += what;
  journal::Record(line);
}

}  // namespace qx::runtime::detail
