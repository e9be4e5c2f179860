// The host run headless from a script: the same module, threads, windows and notifications
// as in the terminal, driven by the script's steps, with no terminal at all.
#pragma once

#include "host_config.h"
#include "host_options.h"

namespace qxdrm::apps {

// 0 when every step ran and every expectation held; 1 at the first that failed (named by the
// script's file and line on stderr); 2 for a script that cannot be read, before anything
// starts; 130 when interrupted. Every window is closed and KILL called in each case.
int RunScript(const HostOptions& options, const HostConfig& config);

}  // namespace qxdrm::apps
