// Builds the menu list of one TreeApp call from the fixed catalogue, leaving out what the
// security service refuses. Nothing here reports an error or stops the window from opening.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qx/text.h"
#include "qxdrm/host/services.h"
#include "qxdrm/menu/catalogue_data.h"
#include "qxdrm/menu/menu_list.h"

namespace qxdrm::menu {

class Catalogue {
 public:
  // `verifica` is LOC:VERIFICA of the call: "1" puts each help and administration entry to the
  // security service.
  Catalogue(MenuList& qprc, const qx::Text<1>& verifica, const host::Services& host)
      : list_(qprc), QPRC(qprc.Current()), verifica_(verifica), host_(host) {}

  // Builds the whole list; expects it empty. The last entry ends current, as adding each
  // through the current record would leave it.
  void CargarMenu();

 private:
  // The three blocks of CargarMenu, each adding its table's entries.
  void CargarAdministracion();
  void CargarCatalogo();
  void CargarAyuda();
  // Adds the entries of `table` that the service lets by when they are checked.
  void AddChecked(std::span<const ListEntry> table);
  static void SetColours(ListEntry& entry);
  bool Allowed(std::string_view key);
  bool SuministrosEnabled();

  // Who asks, read once for a whole build: every entry of one list is checked for the same
  // user, and the host's globals are not locked once per entry.
  struct Asker {
    std::string usuario;
    qx::Text<12> aplicacion;
  };
  std::optional<Asker> asker_;

  MenuList& list_;
  MenuEntry& QPRC;
  const qx::Text<1>& verifica_;
  const host::Services& host_;
};

}  // namespace qxdrm::menu
