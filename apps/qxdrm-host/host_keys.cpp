#include "host_keys.h"

namespace qxdrm::apps {
namespace {

constexpr int kShowKey = 5;        // F5
constexpr int kUserEventKey = 7;   // F7: 400h with the trigger set
constexpr int kUserEventOff = 8;   // F8: 400h with it cleared
constexpr int kNewMenuKey = 9;     // F9
constexpr int kQuitKey = 10;       // F10

}  // namespace

const std::vector<HostKeyText>& HostKeyTexts() {
  static const std::vector<HostKeyText> kKeys = {
      {kShowKey, "F5",
       "muestra el menú oculto (el programa lo pide también por sí mismo, con el evento 99999, "
       "cuando termina el procedimiento por el que se ocultó; si no había ninguno en curso, el "
       "menú espera a F5)"},
      {kUserEventKey, "F7",
       "envía al menú el evento de usuario 400h con su disparador (GLO:QVARIA)"},
      {kUserEventOff, "F8", "envía al menú el evento 400h sin el disparador"},
      {kNewMenuKey, "F9", "abre otro menú de Facturación"},
      {kQuitKey, "F10", "cierra todas las ventanas y sale"},
  };
  return kKeys;
}

std::int32_t TargetMenu(const HostCore& core,
                        const std::map<std::int32_t, std::shared_ptr<const qx::runtime::WindowSnapshot>>& open) {
  // Goes from the highest window id down, so the newest open menu is found first.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (core.IsMenu(it->first)) return it->first;
  }
  return core.NewestMenu();
}

std::int32_t MenuToShow(const HostCore& core) {
  for (const std::int32_t menu : core.MenuWindows()) {
    if (core.IsHidden(menu)) return menu;
  }
  return 0;
}

bool TakeHostKey(HostCore& core, int number, std::int32_t target, bool& quitting) {
  switch (number) {
    case kShowKey: {
      const std::int32_t menu = MenuToShow(core);
      return menu != 0 && core.PostShow(menu);
    }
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
