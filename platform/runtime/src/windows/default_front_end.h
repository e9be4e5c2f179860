// The front end of a process that installs none of its own: on Windows the native windows,
// from the presenter library beside the runtime; on Linux the terminal's, when standard input
// and output are one. A process that has ever installed a presenter, or that says
// QX_FRONT_END=none (the tests, automation), leaves its windows unseen, as before.
#pragma once

namespace qx::runtime::detail {

// Called as a window opens: the first time, with no presenter installed, installs the
// system's front end, or says on standard error and in the journal that there is none.
void EnsureFrontEnd();

// SetPresenter was called: the process chose its front end (or none) itself.
void FrontEndChosen();

// Whether QX_FRONT_END=none asks for no front end.
bool FrontEndRefused();

// Each system's own: installs its front end, or returns why it cannot ("" when it did).
const char* InstallSystemFrontEnd();

}  // namespace qx::runtime::detail
