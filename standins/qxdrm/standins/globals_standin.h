// Host globals held in memory, guarded because several threads read and write them.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "gh71/globals.h"
#include "qx/text.h"
#include "qxdrm/host/globals.h"

namespace qxdrm::standins {

// The same values the host library keeps, so a test's globals read like the host's.
using KpzValues = gh71::KpzContext;

struct GloValues : gh71::GloContext {
  std::int32_t QVARIA_AT_317 = 0;  // the field of the record GLO:QVARIA the menu reads
};

class KpzGlobalsStandin : public host::KpzGlobals {
 public:
  // Changes the values under the lock, as one step.
  void Edit(const std::function<void(KpzValues&)>& change);
  KpzValues Values() const;

  std::string USUARIO() const override;
  qx::Text<12> APLICACION() const override;
  qx::Text<4> GRUPO() const override;
  qx::Text<25> PROCESO() const override;
  void SetPROCESO(std::string_view value) override;
  std::string OCULTAARBOL() const override;
  qx::Text<1> PASO() const override;
  qx::Text<60> CNFOPCION() const override;
  std::uint8_t A_ADI() const override;
  std::uint8_t A_MOD() const override;
  std::uint8_t A_BOR() const override;
  std::uint8_t A_VERONLY() const override;

 private:
  mutable std::mutex mutex_;
  KpzValues values_;
};

class GloGlobalsStandin : public host::GloGlobals {
 public:
  void Edit(const std::function<void(GloValues&)>& change);
  GloValues Values() const;

  std::string BOTON() const override;
  void SetMODULO(std::string_view value) override;
  std::string MODULO() const override;
  std::string USUARIO() const override;
  std::string PASSWORD() const override;
  std::string GRUPO() const override;
  std::string COMPANIA() const override;
  std::int32_t QVARIA_AT_317() const override;

 private:
  mutable std::mutex mutex_;
  GloValues values_;
};

}  // namespace qxdrm::standins
