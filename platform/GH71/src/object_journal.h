// One journal line about one object of the class library: "<what> <address> <rest>". A caller
// that builds `rest` checks qx::journal::Enabled() first: a menu opens with the journal off.
#pragma once

#include <string>
#include <string_view>

#include "qx/runtime/journal.h"

namespace gh71 {

// The line itself, built only with the journal on.
[[gnu::noinline]] inline void RecordObject(std::string_view what, const void* object,
                                           std::string_view rest) {
  std::string line(what);
  line += ' ';
  line += qx::journal::Pointer(object);
  if (!rest.empty()) {
    line += ' ';
    line += rest;
  }
  qx::journal::Record(line);
}

// Small enough to sit in its caller: with the journal off (a menu opening) it is one check.
inline void JournalObject(std::string_view what, const void* object, std::string_view rest = {}) {
  if (qx::journal::Enabled()) RecordObject(what, object, rest);
}

}  // namespace gh71
