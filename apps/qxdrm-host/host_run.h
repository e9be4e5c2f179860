// The host application at work: loads the module, shows its menu in the terminal until the
// menu closes, and unloads it again.
#pragma once

#include "host_options.h"

namespace qxdrm::apps {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;      // the module could not be loaded or run
inline constexpr int kExitBadInput = 2;    // an option or a file named by one is wrong

// Loads the files the options name (nothing is started when one is wrong), sets the host's
// globals, loads libQxdrm.so, calls INIT on this thread (thread 1), runs TreeApp on a thread
// of its own while the terminal shows its window, then calls KILL, waits for every thread
// started and unloads the module. Messages go to stderr.
int RunHost(const HostOptions& options);

}  // namespace qxdrm::apps
