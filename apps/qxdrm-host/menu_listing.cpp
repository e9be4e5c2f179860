/*
 * Builds the menu list without opening a menu and formats it as text, with the permission check
 * ahead of any building.
 */
#include "menu_listing.h"

#include "qx/utf8.h"
#include "qxdrm/menu/catalogue.h"

namespace qxdrm::apps {

menu::MenuList BuildMenuList(const host::Services& services) {
  menu::MenuList list;
  const std::string switch_text =
      services.KPZ71.LEERSPR(services.KPZ.APLICACION().View(), "Qxdrm:TreeApp");
  const qx::Text<1> verifica(switch_text);
  // The temporary Catalogue fills `list` through CargarMenu and is gone when the statement ends.
  menu::Catalogue(list, verifica, services).CargarMenu();
  return list;
}

std::optional<menu::MenuList> BuildShownMenu(const host::Services& services) {
  if (!services.KPZ71.O_VERIFI(services.KPZ.USUARIO(), services.KPZ.APLICACION().View(),
                               "Qxdrm:TreeApp")) {
    return std::nullopt;
  }
  return BuildMenuList(services);
}

std::string ListMenu(const menu::MenuList& list) {
  std::string out;
  for (const menu::ListEntry& e : list.Entries()) {
    out += qx::ToUtf8(e.ORDEN.Trimmed());
    out += '\t';
    out += std::to_string(e.LEVEL);
    // An empty field still gets its tab, keeping the columns in place: ORDEN 01 at LEVEL 2 with
    // the rest blank gives 01, a tab, 2, then four tabs.
    for (std::string_view field : {e.PROCEDIMIENTO.Trimmed(), e.MODULO.Trimmed(),
                                   e.PROCESO.Trimmed(), e.TEXTO.Trimmed()}) {
      out += '\t';
      out += qx::ToUtf8(field);
    }
    out += '\n';
  }
  return out;
}

}  // namespace qxdrm::apps
