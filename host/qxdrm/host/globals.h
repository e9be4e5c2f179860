// The host application's shared globals, as the module reads and writes them. Several threads
// use them at once; whoever implements these guards them, the module never locks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qx/text.h"

namespace qxdrm::host {

// KPZ: the security service's context, published by the host library.
class KpzGlobals {
 public:
  virtual ~KpzGlobals() = default;
  virtual std::string USUARIO() const = 0;
  virtual qx::Text<12> APLICACION() const = 0;
  virtual qx::Text<4> GRUPO() const = 0;
  virtual qx::Text<25> PROCESO() const = 0;
  virtual void SetPROCESO(std::string_view value) = 0;
  virtual std::string OCULTAARBOL() const = 0;
  virtual qx::Text<1> PASO() const = 0;
  virtual qx::Text<60> CNFOPCION() const = 0;
  virtual std::uint8_t A_ADI() const = 0;
  virtual std::uint8_t A_MOD() const = 0;
  virtual std::uint8_t A_BOR() const = 0;
  virtual std::uint8_t A_VERONLY() const = 0;
};

// GLO: the host application's own globals.
class GloGlobals {
 public:
  virtual ~GloGlobals() = default;
  // Flag characters, first position 1.
  virtual std::string BOTON() const = 0;
  // A zero-terminated text with room for 8 characters; a longer value is cut.
  virtual void SetMODULO(std::string_view value) = 0;
  virtual std::string MODULO() const = 0;
  // Zero-terminated texts, read whole.
  virtual std::string USUARIO() const = 0;
  virtual std::string PASSWORD() const = 0;
  virtual std::string GRUPO() const = 0;
  virtual std::string COMPANIA() const = 0;
  // The 32-bit integer at byte 317 of the record GLO:QVARIA.
  virtual std::int32_t QVARIA_AT_317() const = 0;
};

}  // namespace qxdrm::host
