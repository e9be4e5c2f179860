// Hooks that a test hangs on the INIT or KILL of one dependency module, run each time that
// entry is called, right after its journal line. With them a test can make a dependency call
// back into the module that initialises it, as a real sibling may.
#pragma once

#include <functional>
#include <string_view>

#include "gh71/classes.h"

namespace qx::siblings {

using InitHook = std::function<void(gh71::ErrorClass* errors, gh71::INIClass* settings)>;
using KillHook = std::function<void()>;

// `module` is one of the eleven names, in upper case ("QXDR", "KPZ71", ...). Replaces the
// module's earlier hook of the same entry; an empty function removes it. False, with nothing
// set, for a name that is not one of the eleven, so a misspelt name cannot pass unnoticed.
// Hooks run without any lock held, so they may call any entry, their own included.
[[nodiscard]] bool SetInitHook(std::string_view module, InitHook hook);
[[nodiscard]] bool SetKillHook(std::string_view module, KillHook hook);
void ClearHooks();

}  // namespace qx::siblings
