// The runtime's message boxes as the system's own: which MessageBox a request becomes, and
// which of the runtime's buttons the system's answer is.
#pragma once

#include <cstdint>
#include <string>

#include "qx/runtime/presenter.h"

namespace qx::win32 {

struct SystemBox {
  unsigned flags = 0;  // MB_ buttons, icon, default button and help
  std::string text;    // UTF-8, "|" turned into a line break
  std::string caption;
  // Whether the system's box shows exactly the buttons asked for; when not (Yes and Cancel
  // asked, Yes, No and Cancel the smallest set that holds them), the box is our own.
  bool exact = true;
};

// The system's button set is the smallest that holds every button asked for (help apart);
// a set the system has no box for falls back to OK, and a box with buttons beyond those
// asked for is not `exact`.
SystemBox SystemBoxFor(const runtime::MessageRequest& request);

// The runtime's value for the system's answer (IDYES, IDNO, ...). A button the system's box
// showed but the request did not ask for (No, where only Yes and Cancel were asked) is no
// answer to it: that, or an answer the system gave without a button, is `unanswered`.
std::int32_t AnswerFor(int system_answer, const runtime::MessageRequest& request,
                       std::int32_t unanswered);

}  // namespace qx::win32
