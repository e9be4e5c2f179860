// A message box of the front end's own, for a set of buttons the system's MessageBox has no
// box for (Yes and Cancel): the same look (icon, text, a row of buttons in the system's order,
// the default one focused), Escape and the close box Cancel only where there is a Cancel.
#pragma once

#include <windows.h>

#include "qx/runtime/presenter.h"
#include "qx/win32/message_box.h"

namespace qx::win32 {

// Blocks in the box's own loop until a button is pressed; the system's value for it (IDYES,
// IDCANCEL, ...), 0 when the box could not be made. `system` gives the text and caption.
int QuestionBox(HWND owner, const runtime::MessageRequest& request, const SystemBox& system);

}  // namespace qx::win32
