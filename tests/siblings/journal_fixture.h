// Every sibling test starts from modules with no hook, the default policy and no variable,
// and records the journal while it runs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "qx/runtime/journal.h"

namespace qx::siblings::testing {

class SiblingTest : public ::testing::Test {
 protected:
  SiblingTest();
  ~SiblingTest() override;

  journal::Recorder journal_;
};

// Runs `work` on a thread of its own and reports whether it finished within `limit`; a call
// that deadlocks fails the test instead of hanging it (the stuck thread is left behind).
bool FinishesWithin(std::chrono::seconds limit, std::function<void()> work);

// A file under the test's temporary folder, holding `content`, removed when it goes.
class TempFile {
 public:
  TempFile(const std::string& name, const std::string& content);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace qx::siblings::testing
