/*
 * Keeps at most one INIT hook and one KILL hook for each dependency module and runs it when that
 * entry is called. Both maps share one mutex: Set changes them under it, Find copies a hook out
 * under it, and EnterInit and EnterKill call the copy once it is released. The hook is looked up
 * at each call, so one replaced or cleared while it runs still finishes, and the change shows from
 * the next call on.
 */
#include "qx/siblings/hooks.h"

#include <map>
#include <mutex>
#include <string>

#include "qx/runtime/journal.h"
#include "support.h"

namespace qx::siblings {
namespace {

constexpr std::string_view kModules[] = {"QXWK2", "QXDR",  "QX1DR", "QX2DR", "KPZ71", "QXFE",
                                         "VUNA0", "DYV",   "QXHNT", "VUNA2", "QXRB"};

bool IsModule(std::string_view name) {
  for (std::string_view module : kModules) {
    if (module == name) return true;
  }
  return false;
}

struct Hooks {
  std::mutex mutex;
  std::map<std::string, InitHook, std::less<>> init;
  std::map<std::string, KillHook, std::less<>> kill;
};

Hooks& TheHooks() {
  static Hooks* hooks = new Hooks;  // outlives every static that might call an entry
  return *hooks;
}

template <typename Hook>
bool Set(std::map<std::string, Hook, std::less<>>& hooks, std::string_view module, Hook hook) {
  // The match is exact, case included: "QXDR" passes, "qxdr" is refused before the map is touched.
  if (!IsModule(module)) return false;
  std::lock_guard lock(TheHooks().mutex);
  if (hook) {
    hooks[std::string(module)] = std::move(hook);
  } else {
    hooks.erase(std::string(module));
  }
  return true;
}

// A copy, so that the hook runs with no lock held and may replace itself.
template <typename Hook>
Hook Find(const std::map<std::string, Hook, std::less<>>& hooks, std::string_view module) {
  std::lock_guard lock(TheHooks().mutex);
  const auto it = hooks.find(module);
  return it == hooks.end() ? Hook() : it->second;
}

}  // namespace

bool SetInitHook(std::string_view module, InitHook hook) {
  return Set(TheHooks().init, module, std::move(hook));
}

bool SetKillHook(std::string_view module, KillHook hook) {
  return Set(TheHooks().kill, module, std::move(hook));
}

void ClearHooks() {
  Hooks& hooks = TheHooks();
  std::lock_guard lock(hooks.mutex);
  hooks.init.clear();
  hooks.kill.clear();
}

namespace detail {

void EnterInit(std::string_view module, gh71::ErrorClass* errors, gh71::INIClass* settings) {
  // Recorded before the hook runs, so the lines of any entry the hook calls come after this one.
  if (journal::Enabled()) {
    journal::Record(std::string(module) + ":INIT errors=" + journal::Pointer(errors) +
                    " settings=" + journal::Pointer(settings));
  }
  // Find gives an empty function when nothing is set; calling that would throw
  // std::bad_function_call, hence the test.
  if (const InitHook hook = Find(TheHooks().init, module)) hook(errors, settings);
}

void EnterKill(std::string_view module) {
  if (journal::Enabled()) journal::Record(std::string(module) + ":KILL");
  if (const KillHook hook = Find(TheHooks().kill, module)) hook();
}

}  // namespace detail
}  // namespace qx::siblings
