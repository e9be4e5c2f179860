#include "qx/runtime/activity_text.h"

namespace qx::runtime {

std::string ActivityText(const Activity& a) {
  const std::string thread = std::to_string(a.thread);
  switch (a.kind) {
    case Activity::Kind::kThreadStarted: return "Iniciado " + a.name + " en el hilo " + thread;
    case Activity::Kind::kThreadEnded: return a.name + " terminó (hilo " + thread + ")";
    case Activity::Kind::kProgramStarted: return "Iniciado " + a.name;
    case Activity::Kind::kProgramEnded:
      if (a.signal != 0) return a.name + " terminó por la señal " + std::to_string(a.signal);
      return a.name + " terminó con " + std::to_string(a.status);
    case Activity::Kind::kProgramFailed: return "No se pudo iniciar " + a.name + ": " + a.reason;
  }
  return a.name;
}

}  // namespace qx::runtime
