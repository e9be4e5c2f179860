// "What will this user see?": the menu list a configuration builds, one line per entry.
#pragma once

#include <optional>
#include <string>

#include "qxdrm/host/services.h"
#include "qxdrm/menu/menu_list.h"

namespace qxdrm::apps {

// Builds the list as the menu's initialisation does: LOC:VERIFICA from LEERSPR, then the
// catalogue.
menu::MenuList BuildMenuList(const host::Services& services);

// The list the menu would show the signed-in user, or nullopt when the user may not run the
// menu (the menu refuses to open before it builds anything).
std::optional<menu::MenuList> BuildShownMenu(const host::Services& services);

// ORDEN, LEVEL, PROCEDIMIENTO, MODULO, PROCESO and TEXTO, tab-separated, trailing spaces
// trimmed, in UTF-8; one line per entry.
std::string ListMenu(const menu::MenuList& list);

}  // namespace qxdrm::apps
