// The tests' probe program (RvJEL.exe in QX_PROBE_DIR) and the reading of what it reports.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qx::testing {

// The folder that holds the probe under the administration program's name.
inline constexpr const char* kProbeFolder = QX_PROBE_DIR;

struct ProbeReport {
  std::map<std::string, std::string> facts;  // pid, ppid, exe, stdin, tty, blocked, fds, argc
  std::vector<std::string> arguments;        // argv[1] on
};

// A pipe in a temporary folder of its own that the probe writes to, named in QX_PROBE_OUTPUT
// while this lives. Arm() before each run, so that the probe never waits for a reader.
class ProbePipe {
 public:
  ProbePipe();
  ~ProbePipe();
  ProbePipe(const ProbePipe&) = delete;
  ProbePipe& operator=(const ProbePipe&) = delete;

  bool Arm();
  // What the probe wrote once it closed its end; nothing if that takes longer than `timeout`
  // or the report is cut short.
  std::optional<ProbeReport> Read(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // The temporary folder, for other files of the test.
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_, pipe_;
  int fd_ = -1;
};

}  // namespace qx::testing
