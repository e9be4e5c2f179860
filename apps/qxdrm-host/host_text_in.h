// The host's arguments and environment as UTF-8, the text every reader of them checks and
// converts to Windows-1252 strictly. One file per system (host_text_in_posix.cpp,
// host_text_in_win32.cpp), picked by CMake.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qxdrm::apps {

// The arguments after the program's name. On Windows they are read from the system's UTF-16
// command line, not from main's argv, which holds them in the ANSI code page: "José" would
// arrive as bytes that are not UTF-8, and a character the code page lacks as "?". A UTF-16
// fault (a lone surrogate) becomes U+FFFD, which no strict conversion to Windows-1252 takes.
std::vector<std::string> HostArguments(int argc, char** argv);

// The variable's value, nullopt when it is not set; on Windows from the UTF-16 environment.
std::optional<std::string> EnvironmentVariable(const std::string& name);
// Takes the variable out of the environment that the process and the programs it starts see.
// Only while no other thread runs.
void RemoveEnvironmentVariable(const std::string& name);

}  // namespace qxdrm::apps
