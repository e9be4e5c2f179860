// The journal of a caller that attaches none of its own (a host other than ours): the file
// QX_JOURNAL names, appended to from the first module's load on.
#pragma once

namespace qx::runtime::detail {

// Once per process; a file that cannot be opened is told on standard error.
void JournalToSettingsFile();

}  // namespace qx::runtime::detail
