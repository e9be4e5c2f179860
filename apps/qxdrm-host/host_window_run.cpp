// The host on Windows: the menus as native windows until every one has closed. Ctrl+C in the
// host's console ends the run as SIGINT does elsewhere.
#include <memory>
#include <string>

#include "host_core.h"
#include "host_keys.h"
#include "host_platform.h"
#include "host_run.h"
#include "qx/win32/native_presenter.h"
#include "reporting_presenter.h"

namespace qxdrm::apps {
namespace {

class WindowSession : public qx::win32::Session {
 public:
  WindowSession(qx::win32::NativePresenter& presenter, HostCore& core)
      : presenter_(presenter), core_(core) {}

  void Update() override { core_.TakeNotifications(); }
  bool Finished() const override { return interrupted != 0 || quitting_ || core_.Done(); }
  bool TakeFunctionKey(int number) override {
    return TakeHostKey(core_, number, TargetMenu(core_, presenter_.OpenWindows()), quitting_);
  }
  std::string Status() const override { return core_.StatusLine(); }
  void Quit() override { quitting_ = true; }

 private:
  qx::win32::NativePresenter& presenter_;
  HostCore& core_;
  bool quitting_ = false;
};

}  // namespace

// The window's own keys are the system's; the host adds its function keys.
std::string KeyTable() {
  std::string table = "| tecla | qué hace |\n|---|---|\n"
                      "| Tab, Mayús+Tab | pasa de un control a otro |\n"
                      "| Intro | acepta el control (la fila del árbol, el botón) |\n"
                      "| Esc, Alt+F4 | cierra la ventana |\n"
                      "| Alt+letra | el botón de esa letra |\n"
                      "| Alt+F11, Alt+F12 | las teclas de seguridad del menú |\n";
  for (const HostKeyText& k : HostKeyTexts()) {
    table += "| " + std::string(k.keys) + " | " + std::string(k.does) + " |\n";
  }
  return table;
}

int RunHost(const HostOptions& options, const HostConfig& config) {
  // The recorder reads what the terminal makes of keys and clicks; the native windows take
  // theirs from the system.
  if (options.record) {
    Complain("--record: only the terminal host records a session; use it on Linux");
    return kExitBadInput;
  }
  int exit_code = kExitOk;
  std::unique_ptr<HostLifetime> lifetime = HostLifetime::Start(options, config, exit_code);
  if (lifetime == nullptr) return exit_code;

  bool opened = false;
  {
    // The icons are installed beside the host, as the module is.
    qx::win32::NativePresenter native(ModuleLibrary::ProgramFolder(), "Qxdrm");
    HostCore core(lifetime->Module().tree_app, [&native] { native.Wake(); });
    ReportingPresenter presenter(native, core);
    if (core.OpenMenu() == 0) {
      Complain("the menu's thread could not be started");
      return kExitFailed;
    }
    WindowSession session(native, core);
    WakeOnInterrupt([&native] { native.Wake(); });  // Ctrl+C ends the run as it comes
    native.Run(session);
    WakeOnInterrupt({});
    opened = core.AnyMenuOpened();
    if (!CloseAndJoin(core)) Complain("some windows did not close within 10 seconds");
  }
  // Finished before the outcome is read: a signal that comes while KILL is awaited counts.
  lifetime->Finish();
  return lifetime->Conclude(Outcome(config, opened));
}

}  // namespace qxdrm::apps
