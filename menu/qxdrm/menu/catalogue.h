// Builds the menu list of one TreeApp call from the fixed catalogue, leaving out what the
// security service refuses. Nothing here reports an error or stops the window from opening.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qx/text.h"
#include "qxdrm/host/services.h"
#include "qxdrm/menu/catalogue_data.h"
#include "qxdrm/menu/menu_list.h"

namespace qxdrm::menu {

// A system variable's text read as a decimal number and converted to a 32-bit integer; see
// the definition for what counts as a number.
std::optional<std::int32_t> ReadDecimalInteger(std::string_view text);

class Catalogue {
 public:
  // `verifica` is LOC:VERIFICA of the call: "1" puts each help and administration entry to the
  // security service.
  Catalogue(MenuList& qprc, const qx::Text<1>& verifica, const host::Services& host)
      : list_(qprc), QPRC(qprc.Current()), verifica_(verifica), host_(host) {}

  // Builds the whole list; expects it empty. The last entry ends current, as adding each
  // through the current record would leave it.
  void CargarMenu();
  // The three blocks, each entry made from the one added before (see next_).
  void CargarAdministracion();
  void CargarCatalogo();
  void CargarAyuda();
  // Adds the current record, subject to the access check.
  void AgregarOpcion();
  void ColoresOpcion();

 private:
  // Fills the next entry from a stored row; answers its key.
  std::string_view SetEntry(const StoredRow& row, const qx::TextRef<30>& proceso);
  // Adds the next entry if the service lets a checked one by.
  void AddChecked(std::string_view key);
  template <typename Entry>
  static void SetColours(Entry& entry);
  bool Allowed(std::string_view key);
  bool SuministrosEnabled();

  // Who asks, read once for a whole build: every entry of one list is checked for the same
  // user, and the host's globals are not locked once per entry.
  struct Asker {
    std::string usuario;
    qx::Text<12> aplicacion;
  };
  std::optional<Asker> asker_;

  // The entry being built, as the current record would hold it: a field a block does not
  // assign keeps the previous entry's value. Its texts are the catalogue's constants, so the
  // list keeps them where they lie.
  ListEntry next_;

  MenuList& list_;
  MenuEntry& QPRC;
  const qx::Text<1>& verifica_;
  const host::Services& host_;
};

}  // namespace qxdrm::menu
