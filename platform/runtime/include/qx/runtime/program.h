// Running an external program. Never through a shell: the command line is split the way the
// receiving program's C runtime splits it on Windows, then the program is spawned directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx::runtime {

// Splits a command line into arguments by the Windows C runtime's rules: blanks and tabs
// separate arguments; double quotes group; 2n backslashes before a quote give n backslashes
// and the quote's meaning, 2n+1 give n backslashes and a literal quote; backslashes elsewhere
// are literal; "" inside quotes is a literal quote. The first argument (the program) takes
// quotes only as grouping and backslashes literally. Trailing blanks yield no argument.
// Leading blanks are skipped, so a line of blanks is empty; a zero byte ends the line, as it
// ends the C string the receiving program would see.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

// Starts the program named by the first argument (looked up on PATH), with the others as its
// arguments, and returns without waiting for it. False when nothing was started. Journalled
// with the program's name and the number of arguments after it only,
// "run program=RvJEL.exe arguments=1", and when it has ended, by a watcher that reaps it, as
// "program ended program=RvJEL.exe status=0" (or signal=N). The arguments reach the program
// byte for byte as given.
bool RunProgram(std::string_view command_line);

}  // namespace qx::runtime
