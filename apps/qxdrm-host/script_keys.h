// The window keys a script names, as the terminal reads them. A script's `key NAME` and a
// recorded session's keys go through the one table, so that what is recorded replays as
// pressed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qx/terminal/keys.h"

namespace qxdrm::apps {

// The key a script's name stands for ("Abajo" or "Down", "Alt+D"); nullopt for a name that is
// no window key (the host's F5, F7 to F10, and F6, are the runner's own).
std::optional<qx::terminal::KeyPress> ScriptKeyPress(std::string_view name);

// The name the help gives the key a person pressed ("Abajo", "Mayús+Tab", "Alt+D", "F10"),
// whichever of its forms the terminal sent (Enter as CR, LF or KEY_ENTER; Alt+F11 as F59);
// nullopt for a key no script step names.
std::optional<std::string> ScriptKeyName(const qx::terminal::KeyPress& key);

}  // namespace qxdrm::apps
