// Runs a program for a test: without a shell, standard input from /dev/null, its output
// collected, killed when it outlives its time.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace qx::testing {

struct Outcome {
  int exit_code = -1;  // -1: it did not end in time and was killed
  std::string output;  // stdout and stderr together
};

// `environment`: "NAME=value" entries added to the test's own environment.
Outcome RunProgram(const std::vector<std::string>& arguments,
                   std::chrono::milliseconds timeout = std::chrono::seconds(15),
                   const std::vector<std::string>& environment = {});

std::string ReadFile(const std::string& path);

}  // namespace qx::testing
