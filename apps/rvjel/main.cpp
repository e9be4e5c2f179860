// RvJEL.exe, the administration program as the menu expects it: its command line after its
// name is "user,password,step,group,company", and it arrives whole as argv[1]. It reports the
// fields it got, the password only as given or empty, on stdout (the host's program log) and,
// when QX_RVJEL_RECORD names a file, appended to that file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "qx/utf8.h"

namespace {

constexpr std::size_t kFieldCount = 5;  // user, password, step, group, company

// The runtime hands a program everything of its command line after the name as one argument,
// byte for byte: that is the line to read the fields from.
std::string_view Line(int argc, char** argv) { return argc >= 2 ? argv[1] : ""; }

std::vector<std::string> SplitAtCommas(std::string_view text) {
  std::vector<std::string> fields;
  for (;;) {
    const std::size_t comma = text.find(',');
    fields.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> fields = SplitAtCommas(Line(argc, argv));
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

  const char* record = std::getenv("QX_RVJEL_RECORD");
  if (record == nullptr || *record == '\0') return 0;
  std::FILE* file = std::fopen(record, "a");
  if (file == nullptr) {
    std::fprintf(stderr, "RvJEL.exe: cannot append to %s (QX_RVJEL_RECORD): %s\n", record,
                 std::strerror(errno));
    return 1;
  }
  const bool written = std::fputs(line.c_str(), file) >= 0;
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "RvJEL.exe: cannot write to %s (QX_RVJEL_RECORD)\n", record);
    return 1;
  }
  return 0;
}
