// What running a program shares between the systems, and the start each system makes its own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "program_reason.h"
#include "qx/runtime/presenter.h"
#include "qx/runtime/program.h"

namespace qx::runtime::detail {

// Tells the front end, when there is one.
void ReportProgram(const Activity& activity);

// How a program ended, as its system says: its exit status, or the signal that ended it, or
// neither when that could not be read (the child reaped elsewhere, say).
struct ProgramEnd {
  std::optional<std::uint32_t> status;
  std::int32_t signal = 0;
};

// Tells the front end and then the journal, so that whoever waits for the journal's line
// knows the front end was told too. Only the program's name is journalled: its argument
// carries a password.
void ReportProgramEnded(const std::string& name, const std::string& path, std::int32_t starter,
                        const ProgramEnd& end);

struct ProgramStart {
  std::string_view command_line;  // as the caller gave it
  ProgramLine line;               // split into program and argument
  std::string name;               // the program's name in UTF-8: all of the line that is journalled
  std::string folder;             // the host's program folder, looked in first
  std::string log;                // the program's output goes here; nowhere when empty
  std::int32_t starter = 0;       // the number of the thread that asked
  std::string path;               // set by the start: the file that runs, its full path in UTF-8
};

// Each system's own: starts the program, sets `start.path`, calls `started` once it runs and
// before it is watched, and returns nothing; or returns why it could not start.
std::optional<ProgramReason> StartProgram(ProgramStart& start,
                                          const std::function<void()>& started);

}  // namespace qx::runtime::detail
