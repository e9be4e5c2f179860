// The functional groups (QPRC:MODULO) the catalogue gives its entries, and the group an
// entry's MODULO names when it is activated, whatever its case.
#pragma once

#include <string_view>

#include "qx/cp1252.h"

namespace qxdrm::menu {

inline constexpr std::string_view kAdministracionGroup = "Administracion";
inline constexpr std::string_view kFacturacionGroup = "Facturacion";
inline constexpr std::string_view kAyudaGroup = "Ayuda";
// No entry of the catalogue has it: an entry given it closes the menu.
inline constexpr std::string_view kSalirGroup = "Salir";

// What activation does with an entry, by its group: the procedure table, closing the menu,
// the help; any other group runs the administration program.
enum class Activation { kProcedure, kClose, kHelp, kAdministration };

// `upper` is MODULO upper-cased, its trailing blanks left out.
inline Activation ActivationOf(std::string_view upper) {
  const auto named = [upper](std::string_view group) { return upper == qx::cp1252::Upper(group); };
  if (named(kFacturacionGroup)) return Activation::kProcedure;
  if (named(kSalirGroup)) return Activation::kClose;
  if (named(kAyudaGroup)) return Activation::kHelp;
  return Activation::kAdministration;
}

}  // namespace qxdrm::menu
