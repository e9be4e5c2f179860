// KPZ71, the security service, answering from the policy in force.
#include <map>
#include <string>
#include <utility>

#include "qx/runtime/journal.h"
#include "qx/runtime/published.h"
#include "qx/siblings/entries.h"
#include "qx/siblings/kpz71.h"
#include "qx/named_file.h"
#include "qx/utf8.h"
#include "support.h"

using qx::siblings::detail::ForJournal;

namespace qx::siblings::kpz71 {
namespace {

// Asked by every menu that opens, on many threads at once; replaced rarely.
qx::runtime::Published<Policy>& TheCurrent() {
  // Dies with the library: a module may be unloaded, and what it held must go with it.
  static qx::runtime::Published<Policy> current;
  return current;
}

template <typename Answer>
auto Ask(Answer answer) {
  return TheCurrent().With(answer);
}

// How often each thread has read each procedure's switch: each menu counts its own. The name
// last asked, as it was given, finds its count again without its key being made: a menu asks
// twice by the same name each time it opens.
struct Readings {
  std::map<std::string, int, std::less<>> counts;
  std::string last_name;
  int* last_count = nullptr;  // a map's values stay where they are
};

int NextReading(std::string_view procedimiento) {
  // A thread_local, whose end with its thread kpz71_test checks with threads that come and
  // go; the runtime's per-thread instance in its place made the host hang at exit under Wine
  // more often.
  thread_local Readings readings_here;
  Readings& readings = readings_here;
  if (readings.last_count == nullptr || readings.last_name != procedimiento) {
    // The name's string is made the first time only.
    const qx::siblings::detail::NameKeyView name(procedimiento);
    auto counted = readings.counts.find(name.View());
    if (counted == readings.counts.end()) {
      counted = readings.counts.emplace(std::string(name.View()), 0).first;
    }
    readings.last_name.assign(procedimiento);
    readings.last_count = &counted->second;
  }
  return ++*readings.last_count;
}

}  // namespace

void SetPolicy(Policy policy) { TheCurrent().Replace(std::move(policy)); }

void ResetPolicy() { SetPolicy(Policy()); }

std::optional<Policy> ReadPolicy(const std::string& path, std::string& error) {
  const std::optional<std::string> text = qx::ReadNamedFile(path, error);
  if (!text) return std::nullopt;
  return Policy::Parse(*text, path, error);
}

bool LoadPolicy(const std::string& path, std::string& error) {
  std::optional<Policy> policy = ReadPolicy(path, error);
  if (!policy) return false;
  SetPolicy(std::move(*policy));
  return true;
}

}  // namespace qx::siblings::kpz71

using qx::siblings::kpz71::Policy;

void Kpz71Init(gh71::ErrorClass* errors, gh71::INIClass* settings) {
  qx::siblings::detail::EnterInit("KPZ71", errors, settings);
}
void Kpz71Kill() { qx::siblings::detail::EnterKill("KPZ71"); }

bool O_VERIFI(std::string_view usuario, std::string_view aplicacion, std::string_view key) {
  const bool allowed = qx::siblings::kpz71::Ask([&](const Policy& p) { return p.Verify(key); });
  if (qx::journal::Enabled()) {
    qx::journal::Record("KPZ71 O_VERIFI usuario=" + ForJournal(usuario) +
                        " aplicacion=" + ForJournal(aplicacion) + " key=" + ForJournal(key) +
                        " -> " + (allowed ? "allow" : "deny"));
  }
  return allowed;
}

std::string LEERSPR(std::string_view aplicacion, std::string_view procedimiento) {
  const int reading = qx::siblings::kpz71::NextReading(procedimiento);
  std::string answer = qx::siblings::kpz71::Ask(
      [&](const Policy& p) { return p.Switch(procedimiento, reading); });
  if (qx::journal::Enabled()) {
    qx::journal::Record("KPZ71 LEERSPR aplicacion=" + ForJournal(aplicacion) +
                        " procedimiento=" + ForJournal(procedimiento) + " -> " +
                        qx::ToUtf8(answer));
  }
  return answer;
}

std::string LEERSCC(std::string_view aplicacion, std::string_view procedimiento,
                    std::string_view control, std::string_view grupo,
                    std::optional<std::uint8_t> opcion) {
  std::string answer =
      qx::siblings::kpz71::Ask([&](const Policy& p) { return p.Control(control, grupo); });
  if (qx::journal::Enabled()) {
    qx::journal::Record("KPZ71 LEERSCC aplicacion=" + ForJournal(aplicacion) +
                        " procedimiento=" + ForJournal(procedimiento) +
                        " control=" + ForJournal(control) + " grupo=" + ForJournal(grupo) +
                        (opcion ? " opcion=" + std::to_string(*opcion) : std::string()) +
                        " -> " + qx::ToUtf8(answer));
  }
  return answer;
}

void O_TRAERTF(std::string_view nombre, std::string_view aplicacion, std::string_view modulo,
               std::string_view procedimiento) {
  if (qx::journal::Enabled()) {
    qx::journal::Record("KPZ71 O_TRAERTF nombre=" + ForJournal(nombre) +
                        " aplicacion=" + ForJournal(aplicacion) + " modulo=" + ForJournal(modulo) +
                        " procedimiento=" + ForJournal(procedimiento));
  }
  // The tool holds the calling window, as the service's own would, until it is closed.
  qx::siblings::detail::ShowToolWindow(
      "Herramienta de seguridad (KPZ71:O_TRAERTF)",
      {"Herramienta de seguridad de " + std::string(procedimiento),
       "Nombre: " + std::string(nombre), "Aplicaci\xF3n: " + std::string(aplicacion),
       "M\xF3" "dulo: " + std::string(modulo)});
}

void KPZ045(qx::siblings::kpz71::ControlsList& controls,
            qx::siblings::kpz71::FieldsList& fields) {
  std::string names, journalled;
  for (const qx::siblings::kpz71::ControlRecord& record : controls) {
    std::string_view name = record.NOMBRECONTROL.View();
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    // No blank after the commas: the five names fit the tool window's line whole.
    names += (names.empty() ? "" : ",") + std::string(name);
    journalled += (journalled.empty() ? "" : ",") + qx::ToUtf8(name);
  }
  if (qx::journal::Enabled()) {
    qx::journal::Record("KPZ71 KPZ045 controls=" + journalled +
                        " fields=" + std::to_string(fields.size()));
  }
  // The service's own tool, holding the menu until it is closed.
  qx::siblings::detail::ShowToolWindow(
      "Seguridad de los controles (KPZ71:KPZ045)", {"Seguridad de los controles de la ventana",
                       "Controles: " + std::to_string(controls.size()), names,
                       "Campos: " + std::to_string(fields.size())});
}
