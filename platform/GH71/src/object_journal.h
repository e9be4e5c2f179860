// One journal line about one object of the class library: "<what> <address> <rest>". A caller
// that builds `rest` checks qx::journal::Enabled() first: a menu opens with the journal off.
#pragma once

#include <string>
#include <string_view>

#include "qx/runtime/journal.h"

namespace gh71 {

inline void JournalObject(std::string_view what, const void* object, std::string_view rest = {}) {
  if (!qx::journal::Enabled()) return;
  std::string line(what);
  line += ' ';
  line += qx::journal::Pointer(object);
  if (!rest.empty()) {
    line += ' ';
    line += rest;
  }
  qx::journal::Record(line);
}

}  // namespace gh71
