// The password typed at the terminal without echo; one file per system
// (password_prompt_posix.cpp, password_prompt_win32.cpp), picked by CMake.
#pragma once

#include <optional>
#include <string>

namespace qxdrm::apps {

// After the prompt "Contraseña: " on stderr, the line typed, as typed (UTF-8); nullopt with
// `error` set when standard input is no terminal.
std::optional<std::string> ReadPassword(std::string& error);

}  // namespace qxdrm::apps
