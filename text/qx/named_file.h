// Files opened by the name a person gave, in UTF-8 (an option, a profile). On Windows the C
// runtime's narrow calls read a name in the ANSI code page, so that "C:\Usuarios\Begoña" opens
// another file or none; these go through its wide calls there.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace qx {

// As std::fopen. A name that is not UTF-8 opens nothing on Windows (errno EILSEQ).
std::FILE* OpenNamedFile(const std::string& utf8_path, const char* mode);

// As POSIX open, with the same flags and permissions.
int OpenNamedDescriptor(const std::string& utf8_path, int flags, int permissions);

// What a file of this mode (a stat's st_mode) is when no regular file: "a folder", "a FIFO",
// "a socket", "a device" or "not a regular file", for the message that refuses it.
const char* NotRegularFile(unsigned mode);

// The file name an environment variable holds, in UTF-8 (read as UTF-16 on Windows); nullopt
// when it is not set.
std::optional<std::string> NamedInEnvironment(const char* variable);

// The whole file; nullopt with `error` set ("cannot open 'NAME': why", "cannot read ...")
// when it cannot be opened or read (a folder opens but cannot be read).
std::optional<std::string> ReadNamedFile(const std::string& utf8_path, std::string& error);

}  // namespace qx
