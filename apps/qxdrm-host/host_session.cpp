#include "host_session.h"

#include "host_keys.h"

namespace qxdrm::apps {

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

bool HostSession::TakeKey(const qx::terminal::KeyPress& key) {
  for (const int number : {5, 7, 8, 9, 10}) {
    if (qx::terminal::IsFunctionKey(key, number)) {
      return TakeHostKey(core_, number, TargetMenu(core_, presenter_.OpenWindows()), quitting_);
    }
  }
  return false;
}

}  // namespace qxdrm::apps
