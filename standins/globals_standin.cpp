/*
 * Keeps two sets of globals in memory, each behind its own mutex. Edit and the setters write under
 * the lock, and the readers return copies, so no caller holds a reference into values that another
 * thread may change.
 */
#include "qxdrm/standins/globals_standin.h"

namespace qxdrm::standins {

// The field's name is also the method's, so one argument serves for both.
#define QX_READ(Class, Type, Field)             \
  Type Class::Field() const {                   \
    std::lock_guard lock(mutex_);               \
    return values_.Field;                       \
  }

void KpzGlobalsStandin::Edit(const std::function<void(KpzValues&)>& change) {
  // Held while `change` runs, so `change` must not call this object's other methods: the mutex is
  // not recursive.
  std::lock_guard lock(mutex_);
  change(values_);
}

KpzValues KpzGlobalsStandin::Values() const {
  // One lock covers the whole copy, so its fields belong together; separate reads may fall on
  // either side of an Edit.
  std::lock_guard lock(mutex_);
  return values_;
}

void KpzGlobalsStandin::SetPROCESO(std::string_view value) {
  std::lock_guard lock(mutex_);
  values_.PROCESO = value;
}

QX_READ(KpzGlobalsStandin, std::string, USUARIO)
QX_READ(KpzGlobalsStandin, qx::Text<12>, APLICACION)
QX_READ(KpzGlobalsStandin, qx::Text<4>, GRUPO)
QX_READ(KpzGlobalsStandin, qx::Text<25>, PROCESO)
QX_READ(KpzGlobalsStandin, std::string, OCULTAARBOL)
QX_READ(KpzGlobalsStandin, qx::Text<1>, PASO)
QX_READ(KpzGlobalsStandin, qx::Text<60>, CNFOPCION)
QX_READ(KpzGlobalsStandin, std::uint8_t, A_ADI)
QX_READ(KpzGlobalsStandin, std::uint8_t, A_MOD)
QX_READ(KpzGlobalsStandin, std::uint8_t, A_BOR)
QX_READ(KpzGlobalsStandin, std::uint8_t, A_VERONLY)

void GloGlobalsStandin::Edit(const std::function<void(GloValues&)>& change) {
  std::lock_guard lock(mutex_);
  change(values_);
}

GloValues GloGlobalsStandin::Values() const {
  std::lock_guard lock(mutex_);
  return values_;
}

void GloGlobalsStandin::SetMODULO(std::string_view value) {
  std::lock_guard lock(mutex_);
  values_.MODULO = value;
}

std::string GloGlobalsStandin::MODULO() const {
  std::lock_guard lock(mutex_);
  // The string is built from the view before the lock is released.
  return std::string(values_.MODULO.View());
}

QX_READ(GloGlobalsStandin, std::string, BOTON)
QX_READ(GloGlobalsStandin, std::string, USUARIO)
QX_READ(GloGlobalsStandin, std::string, PASSWORD)
QX_READ(GloGlobalsStandin, std::string, GRUPO)
QX_READ(GloGlobalsStandin, std::string, COMPANIA)
QX_READ(GloGlobalsStandin, std::int32_t, QVARIA_AT_317)

#undef QX_READ

}  // namespace qxdrm::standins
