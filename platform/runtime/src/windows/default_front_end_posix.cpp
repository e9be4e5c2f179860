// A process that installs no front end on Linux: none is loaded for it (the terminal's front
// end is the host's), and it is told so.
#include <unistd.h>

#include "default_front_end.h"

namespace qx::runtime::detail {

const char* InstallSystemFrontEnd() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    return "standard input and output are not a terminal";
  }
  return "the program installed none (qx::runtime::SetPresenter)";
}

}  // namespace qx::runtime::detail
