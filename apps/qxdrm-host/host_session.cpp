#include "host_session.h"

#include "qx/runtime/constants.h"
#include "qx/runtime/threads.h"
#include "qx/runtime/window.h"

namespace qxdrm::apps {
namespace {

// What the menu tells thread 1 when it hides itself (1, that it has opened, needs nothing).
constexpr std::uint32_t kMenuHidden = 2;

constexpr int kShowKey = 5;  // F5

}  // namespace

void HostSession::Update() {
  // The menu notifies only from its event handling, after which it always publishes a
  // snapshot, which wakes the terminal; so every notification is taken here in time.
  while (const auto n = qx::runtime::TakeNotification()) {
    if (n->code == kMenuHidden) hidden_for_ = n->parameter;
  }
  if (menu_window_ == 0) {
    for (const auto& [id, snapshot] : presenter_.OpenWindows()) {
      if (snapshot->thread == menu_thread_) {
        menu_window_ = id;
        break;
      }
    }
  }
  if (menu_window_ != 0) {
    const auto menu = presenter_.Latest(menu_window_);
    hidden_ = menu != nullptr && menu->hidden;
  }
}

bool HostSession::Finished() const {
  if (interrupted_ != 0) return true;
  if (menu_window_ != 0 && presenter_.IsClosed(menu_window_)) return true;
  return menu_window_ == 0 && threads_ended_.load();
}

std::string HostSession::Status() const {
  if (hidden_) {
    std::string status = "Menú oculto";
    if (hidden_for_ != 0) status += " mientras corre el hilo " + std::to_string(hidden_for_);
    return status + ": F5 lo muestra";
  }
  if (menu_window_ == 0) return "Abriendo el menú...";
  return "Tab: otro control  Flechas: moverse  Enter: activar  Esc: salir";
}

bool HostSession::TakeKey(const qx::terminal::KeyPress& key) {
  if (qx::terminal::IsFunctionKey(key, kShowKey) && hidden_ && MenuOpen()) {
    return qx::runtime::PostEvent(menu_window_, qx::runtime::event::kShowMenu);
  }
  return false;
}

}  // namespace qxdrm::apps
