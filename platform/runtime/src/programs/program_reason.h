// Why a program could not start, in two wordings from one place: the journal's (English, as
// tools and the tests read it) and the user's (Spanish, UTF-8, for the status line).
#pragma once

#include <string>
#include <system_error>

namespace qx::runtime::detail {

struct ProgramReason {
  std::string journal;
  std::string user;
};

// Nothing runnable by that name where programs are looked for.
ProgramReason NotFound(bool in_program_folder);
ProgramReason NoSuchFile();         // an absolute path that names nothing
ProgramReason RelativePath();       // a name with a folder in it that is not absolute
ProgramReason IsFolder(const std::string& path);
ProgramReason NotExecutable(const std::string& path);
ProgramReason CannotOpenLog(const std::string& path, std::error_code error);
// The log is there but must not be written: a link, not a regular file, or another's.
ProgramReason LogRefused(const std::string& path, const std::string& why, const std::string& why_in_spanish);
// The system refused `path` (or, with no path, the start itself) for `error`.
ProgramReason SystemRefused(const std::string& path, std::error_code error);

// The system's reason in the user's words; "error N del sistema" for one without them.
std::string SystemReasonInSpanish(std::error_code error);

}  // namespace qx::runtime::detail
