/*
 * Turns an Activity into one line of Spanish text, choosing the wording by its kind and adding the
 * file that ran when its path is known.
 */
#include "qx/runtime/activity_text.h"

#include "qx/echo.h"

namespace qx::runtime {
namespace {

// Which file ran, after its name: another of that name may run from PATH.
std::string RanFrom(const Activity& a) { return a.path.empty() ? "" : " (" + EchoName(a.path) + ")"; }

}  // namespace

std::string ActivityText(const Activity& a) {
  const std::string thread = std::to_string(a.thread);
  switch (a.kind) {
    case Activity::Kind::kThreadStarted: return "Iniciado " + a.name + " en el hilo " + thread;
    case Activity::Kind::kThreadEnded: return a.name + " terminó (hilo " + thread + ")";
    case Activity::Kind::kProgramStarted: return "Iniciado " + a.name + RanFrom(a);
    case Activity::Kind::kProgramEnded:
      // A nonzero signal wins over the status. An end whose outcome is unknown carries status -1
      // and reads "terminó con -1".
      if (a.signal != 0) return a.name + " terminó por la señal " + std::to_string(a.signal) + RanFrom(a);
      return a.name + " terminó con " + std::to_string(a.status) + RanFrom(a);
    case Activity::Kind::kProgramFailed: return "No se pudo iniciar " + a.name + ": " + a.reason;
  }
  // Reached only by a kind that has no case above.
  return a.name;
}

}  // namespace qx::runtime
