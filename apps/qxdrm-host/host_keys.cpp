#include "host_keys.h"

namespace qxdrm::apps {
namespace {

constexpr int kShowKey = 5;        // F5
constexpr int kUserEventKey = 7;   // F7: 400h with the trigger set
constexpr int kUserEventOff = 8;   // F8: 400h with it cleared
constexpr int kNewMenuKey = 9;     // F9
constexpr int kQuitKey = 10;       // F10

}  // namespace

std::int32_t TargetMenu(const HostCore& core,
                        const std::map<std::int32_t, std::shared_ptr<const qx::runtime::WindowSnapshot>>& open) {
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (core.IsMenu(it->first)) return it->first;
  }
  return core.NewestMenu();
}

bool TakeHostKey(HostCore& core, int number, std::int32_t target, bool& quitting) {
  switch (number) {
    case kShowKey:
      for (const std::int32_t menu : core.MenuWindows()) {
        if (core.IsHidden(menu)) return core.PostShow(menu);
      }
      return false;
    case kUserEventKey:
    case kUserEventOff:
      return target != 0 && core.PostUserEvent(target, number == kUserEventKey);
    case kNewMenuKey:
      return core.OpenMenu() != 0;
    case kQuitKey:
      quitting = true;
      return true;
    default:
      return false;
  }
}

}  // namespace qxdrm::apps
