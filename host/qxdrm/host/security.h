// The security service KPZ71: what a user may run and how single controls are restricted.
// Every call is synchronous, on the caller's thread; texts pass by value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qx/text.h"

namespace qxdrm::host {

// A control that control security covers, as handed to the definition tool.
struct ControlRecord {
  qx::Text<41> NOMBRECONTROL;  // KPZQUEUECTL:NOMBRECONTROL
};
using ControlsList = std::vector<ControlRecord>;

// A field of a data file; the menu hands the list over empty.
struct FieldRecord {
  qx::Text<41> NOMBRECAMPO;  // KPZQUEUECMP:NOMBRECAMPO
  qx::Text<41> ARCHIVO;      // KPZQUEUECMP:ARCHIVO
};
using FieldsList = std::vector<FieldRecord>;

class SecurityService {
 public:
  virtual ~SecurityService() = default;

  // Whether the user may run the procedure named by `key` (trailing spaces already removed).
  virtual bool O_VERIFI(std::string_view usuario, std::string_view aplicacion,
                        std::string_view key) = 0;
  // The procedure's switch text; its first character "1" turns a check on.
  virtual std::string LEERSPR(std::string_view aplicacion, std::string_view procedimiento) = 0;
  // Two characters for one control: the restriction and its kind. The service's optional last
  // byte is never passed by the module, so it is not part of this view.
  virtual std::string LEERSCC(std::string_view aplicacion, std::string_view procedimiento,
                              std::string_view control, std::string_view grupo) = 0;
  virtual void O_TRAERTF(std::string_view nombre, std::string_view aplicacion,
                         std::string_view modulo, std::string_view procedimiento) = 0;
  // The security-definition tool for the given controls; returns when the user closes it.
  virtual void KPZ045(ControlsList& controls, FieldsList& fields) = 0;
};

}  // namespace qxdrm::host
