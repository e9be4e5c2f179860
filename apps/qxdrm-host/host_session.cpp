#include "host_session.h"

namespace qxdrm::apps {
namespace {

constexpr int kShowKey = 5;        // F5
constexpr int kUserEventKey = 7;   // F7: 400h with the trigger set
constexpr int kUserEventOff = 8;   // F8: 400h with it cleared
constexpr int kNewMenuKey = 9;     // F9
constexpr int kQuitKey = 10;       // F10

}  // namespace

const std::vector<qx::terminal::HelpLine>& HostKeys() {
  static const std::vector<qx::terminal::HelpLine> kKeys = {
      {"F5", "muestra el menú que se ocultó al iniciar un procedimiento (el programa lo pide "
             "también por sí mismo, con el evento 99999, cuando ese procedimiento termina)"},
      {"F7", "envía al menú el evento de usuario 400h con su disparador (GLO:QVARIA)"},
      {"F8", "envía al menú el evento 400h sin el disparador"},
      {"F9", "abre otro menú de Facturación"},
      {"F10", "cierra todas las ventanas y sale"},
  };
  return kKeys;
}

void HostSession::Update() { core_.TakeNotifications(); }

bool HostSession::Finished() const {
  return interrupted_ != 0 || quitting_ || core_.MenusDone();
}

std::string HostSession::Status() const {
  std::string status = core_.Status();
  if (status.empty() && core_.NewestMenu() == 0) return "Abriendo el menú...";
  const std::size_t menus = core_.MenuWindows().size();
  if (menus > 1) status += (status.empty() ? "" : "  ") + std::to_string(menus) + " menús";
  return status;
}

std::int32_t HostSession::TargetMenu() const {
  const auto open = presenter_.OpenWindows();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (core_.IsMenu(it->first)) return it->first;
  }
  return core_.NewestMenu();
}

bool HostSession::TakeKey(const qx::terminal::KeyPress& key) {
  using qx::terminal::IsFunctionKey;
  if (IsFunctionKey(key, kShowKey)) {
    for (const std::int32_t menu : core_.MenuWindows()) {
      if (core_.IsHidden(menu)) return core_.PostShow(menu);
    }
    return false;
  }
  if (IsFunctionKey(key, kUserEventKey) || IsFunctionKey(key, kUserEventOff)) {
    const std::int32_t menu = TargetMenu();
    return menu != 0 && core_.PostUserEvent(menu, IsFunctionKey(key, kUserEventKey));
  }
  if (IsFunctionKey(key, kNewMenuKey)) return core_.OpenMenu() != 0;
  if (IsFunctionKey(key, kQuitKey)) {
    quitting_ = true;
    return true;
  }
  return false;
}

}  // namespace qxdrm::apps
