// Runs a program for a test: without a shell, standard input from /dev/null, its output
// collected, killed when it outlives its time.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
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

// A file of the test's own, written with `content` and removed with it; the process id keeps
// runs of other builds at the same time off this run's files.
class TempFile {
 public:
  TempFile(const std::string& name, const std::string& content)
      : path_(::testing::TempDir() + "qxdrm-" + std::to_string(::getpid()) + "-" + name) {
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace qx::testing
