// Running an external program. Never through a shell, and never on the terminal: the program
// gets its command line exactly, standard input from /dev/null and its output appended to the
// host's program log.
//
// What a program started this way receives on Linux: argv[1] holds everything of the command
// line after the program's name and the one blank that follows it, byte for byte (blanks, tabs,
// quotes, backslashes and the rest are its own; only the blanks that pad the line at its end
// are left off). There is always exactly that one argument, empty when the line holds nothing
// after the name. A program reads its fields from argv[1] as a Windows program reads them from
// its whole command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::runtime {

// A command line cut into the program's name and what the program is given.
struct ProgramLine {
  std::string program;   // up to the first blank or tab, after any leading ones
  std::string argument;  // the rest after one blank or tab, less the trailing blanks
  friend bool operator==(const ProgramLine&, const ProgramLine&) = default;
};

// Nothing when the line names no program (empty, or only blanks and tabs). A zero byte ends the
// line, as it ends the C string a receiving program would see.
std::optional<ProgramLine> SplitProgramLine(std::string_view command_line);

// Where a program named `name` is looked for, in order: `folder` (the host's own program
// folder) first, then the entries of `path` (PATH's value). Only absolute folders count: an
// empty entry or a relative one (".", "bin") would mean the current folder, and is skipped. A
// name that holds a slash is no name to look up: an absolute one is the only candidate, a
// relative one has none.
std::vector<std::string> ProgramCandidates(std::string_view name, std::string_view folder,
                                           std::optional<std::string_view> path);

// The folder of the programs installed with the host; looked in before PATH. Empty: PATH only.
void SetProgramFolder(std::string folder);
// The file that the output and errors of every program started from now on are appended to
// (created 0600 when missing). Empty, the default: /dev/null.
void SetProgramLog(std::string path);
#ifndef _WIN32
// Why `path` cannot be the program log, in English: a symbolic link, not a regular file (a
// FIFO, a device), another user's, or one that cannot be opened; nullopt when it can (it is
// then made, 0600, when missing). Each program's start opens it the same way.
std::optional<std::string> ProgramLogFault(const std::string& path);
#endif

// Starts the program that the line names and returns without waiting for it; false when
// nothing was started. Only the program's name is journalled, "run program=RvJEL.exe"; when it
// cannot start, "runtime error run program=RvJEL.exe: <reason>", and the front end is told the
// same reason. A watcher reaps it and journals "program ended program=RvJEL.exe status=0" (or
// signal=N). The program runs in a session of its own with no controlling terminal, its
// signals at their defaults and no file of ours open but the three standard ones.
bool RunProgram(std::string_view command_line);

}  // namespace qx::runtime
