// GH71:INIT and GH71:KILL. The class library needs no set-up of its own yet; the calls are
// journalled so that the order in which the modules start and stop can be observed.
#include <string>

#include "gh71/gh71.h"
#include "qx/runtime/journal.h"

namespace gh71 {
namespace {

// Kept out of line: GCC would otherwise split the exported function into a hot and a cold
// part, and name the cold one after the quoted symbol in a way its assembler rejects.
[[gnu::noinline]] void Init(ErrorClass* errors, INIClass* settings) {
  if (!qx::journal::Enabled()) return;
  qx::journal::Record("GH71:INIT errors=" + qx::journal::Pointer(errors) +
                      " settings=" + qx::journal::Pointer(settings));
}

[[gnu::noinline]] void Kill() { qx::journal::Record("GH71:KILL"); }

}  // namespace
}  // namespace gh71

void Gh71Init(gh71::ErrorClass* errors, gh71::INIClass* settings) { gh71::Init(errors, settings); }
void Gh71Kill() { gh71::Kill(); }
