// RvJEL.exe, the administration program as the menu expects it: its command line after its
// name is "user,password,step,group,company" (admin_line.h). It reports the
// fields it got, the password only as given or empty, on stdout (the host's program log) and,
// when QX_RVJEL_RECORD names a file, appended to that file. When QX_RVJEL_STARTED names a
// file, it appends there what it was started with: whether a variable of its environment
// holds the password, and (posix) the core size it may dump, which it inherits from the host.
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "admin_line.h"
#include "qx/named_file.h"
#include "qx/utf16.h"
#include "qx/utf8.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace {

using qxdrm::rvjel::kFieldCount;

// The line to read the fields from, in Windows-1252 as the menu made it. On Windows it is the
// whole command line after the name: the C runtime's argv would take quotes and backslashes
// in the fields for its own. On posix the runtime hands it over whole as the one argument.
std::string Line([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
  const std::string utf8 = qx::Utf8FromWide(GetCommandLineW());
  return std::string(qxdrm::rvjel::AfterProgramName(qx::FromUtf8(utf8)));
#else
  return argc >= 2 ? argv[1] : "";
#endif
}

// "RvJEL.exe started with: password in environment=no core=0\n".
std::string StartedWith(const std::string& password) {
  bool in_environment = false;
#ifdef _WIN32
  char** const environment = _environ;
#else
  char** const environment = environ;
#endif
  for (char** e = environment; !password.empty() && e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const std::size_t equals = entry.find('=');
    in_environment = in_environment ||
                     (equals != std::string_view::npos && qx::FromUtf8(entry.substr(equals + 1)) == password);
  }
  std::string line = std::string("RvJEL.exe started with: password in environment=") +
                     (in_environment ? "yes" : "no");
#ifndef _WIN32
  rlimit core{};
  if (getrlimit(RLIMIT_CORE, &core) == 0) {
    line += " core=" + (core.rlim_cur == RLIM_INFINITY ? std::string("unlimited") : std::to_string(core.rlim_cur));
  }
#endif
  return line + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> fields = qxdrm::rvjel::SplitAtCommas(Line(argc, argv));
  if (fields.size() != kFieldCount) {
    // The values are not repeated: one of them may be the password.
    std::fprintf(stderr,
                 "RvJEL.exe: the command line holds %zu comma-separated fields; expected %zu "
                 "(user,password,step,group,company)\n",
                 fields.size(), kFieldCount);
    return 2;
  }
  // The fields come in Windows-1252, as the menu keeps them; reports are UTF-8.
  const std::string line = "RvJEL.exe user=" + qx::ToUtf8(fields[0]) +
                           " step=" + qx::ToUtf8(fields[2]) + " group=" + qx::ToUtf8(fields[3]) +
                           " company=" + qx::ToUtf8(fields[4]) +
                           " password=" + (fields[1].empty() ? "empty" : "given") + "\n";
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);

  if (const auto started = qx::NamedInEnvironment("QX_RVJEL_STARTED"); started && !started->empty()) {
    if (std::FILE* file = qx::OpenNamedFile(*started, "a")) {
      std::fputs(StartedWith(fields[1]).c_str(), file);
      std::fclose(file);
    }
  }
  const std::optional<std::string> record = qx::NamedInEnvironment("QX_RVJEL_RECORD");
  if (!record || record->empty()) return 0;
  std::FILE* file = qx::OpenNamedFile(*record, "a");
  if (file == nullptr) {
    std::fprintf(stderr, "RvJEL.exe: cannot append to %s (QX_RVJEL_RECORD): %s\n", record->c_str(),
                 std::strerror(errno));
    return 1;
  }
  const bool written = std::fputs(line.c_str(), file) >= 0;
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "RvJEL.exe: cannot write to %s (QX_RVJEL_RECORD)\n", record->c_str());
    return 1;
  }
  return 0;
}
