/*
 * Installs the system's front end at most once per process, unless a choice was already made or
 * the environment refuses one. FrontEndChosen sets the flag that EnsureFrontEnd reads.
 */
#include "default_front_end.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "qx/runtime/journal.h"

namespace qx::runtime::detail {
namespace {

std::atomic<bool> chosen{false};

}  // namespace

void FrontEndChosen() { chosen.store(true, std::memory_order_release); }

bool FrontEndRefused() {
  const char* asked = std::getenv("QX_FRONT_END");
  return asked != nullptr && std::strcmp(asked, "none") == 0;
}

void EnsureFrontEnd() {
  if (chosen.load(std::memory_order_acquire)) return;
  static std::once_flag once;
  std::call_once(once, [] {
    // Checked again because a presenter may be chosen after the first check. Returning here still
    // uses up the once, so later calls never try again.
    if (chosen.load(std::memory_order_acquire) || FrontEndRefused()) return;
    const char* why = InstallSystemFrontEnd();
    if (why == nullptr || *why == '\0') return;
    // Said once, where the person who started the program and the journal's reader look.
    const std::string line = std::string("no front end is installed: ") + why +
                             "; the windows stay unseen and each message box takes its default";
    std::fprintf(stderr, "qx_runtime: %s\n", line.c_str());
    journal::Record("runtime " + line);
  });
}

}  // namespace qx::runtime::detail
