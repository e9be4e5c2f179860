/*
 * Gives the sibling tests a known start and a few helpers. Hooks, policy and variables are shared
 * by the whole process, so they are reset both before a test and after it, and a failed test
 * leaves nothing to the next.
 */
#include "journal_fixture.h"

#include <cstdio>
#include <fstream>
#include <future>
#include <thread>

#include <unistd.h>

#include "qx/siblings/hooks.h"
#include "qx/siblings/kpz71.h"
#include "qx/siblings/qxrb.h"

namespace qx::siblings::testing {

SiblingTest::SiblingTest() {
  ClearHooks();
  kpz71::ResetPolicy();
  qxrb::ClearVariables();
}

SiblingTest::~SiblingTest() {
  ClearHooks();
  kpz71::ResetPolicy();
  qxrb::ClearVariables();
}

bool FinishesWithin(std::chrono::seconds limit, std::function<void()> work) {
  // Shared with the thread, which may outlive this call after a timeout and still needs the
  // promise to set.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([done, work = std::move(work)] {
    work();
    done->set_value();
  }).detach();
  return finished.wait_for(limit) == std::future_status::ready;
}

TempFile::TempFile(const std::string& name, const std::string& content)
    // The process id keeps runs of other builds at the same time off this run's files.
    : path_(::testing::TempDir() + std::to_string(::getpid()) + "-" + name) {
  std::ofstream(path_, std::ios::binary) << content;
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

}  // namespace qx::siblings::testing
