// The host's own keys, whatever front end shows the menus: F5 asks a hidden menu back, F7 and
// F8 post user event 400h with and without its trigger, F9 opens another menu, F10 closes
// everything.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "host_core.h"
#include "qx/runtime/snapshot.h"

namespace qxdrm::apps {

// What each of the host's keys does, for the help and the README's key table; `number` is
// its function key (5 for F5).
struct HostKeyText {
  int number;
  std::string_view keys;
  std::string_view does;
};
const std::vector<HostKeyText>& HostKeyTexts();

// The menu F5 asks back: the first hidden menu, 0 when none is hidden (F5 then means nothing).
std::int32_t MenuToShow(const HostCore& core);

// The menu a host key is for: the newest open window that is a menu, else the newest menu.
std::int32_t TargetMenu(const HostCore& core,
                        const std::map<std::int32_t, std::shared_ptr<const qx::runtime::WindowSnapshot>>& open);

// Does what function key `number` (5 for F5) means to the host for the menu `target`; whether
// it meant something. F10 sets `quitting`.
bool TakeHostKey(HostCore& core, int number, std::int32_t target, bool& quitting);

}  // namespace qxdrm::apps
