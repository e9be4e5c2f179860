// Qxdrm.dll under the Windows loader: LoadLibrary and FreeLibrary reach the module as load and
// unload, and a thread the test makes with CreateThread, which the runtime knows nothing of,
// starts and ends in the module through DllMain.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"

namespace {

using ::testing::Contains;

constexpr DWORD kWaitMs = 10000;

std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  }
  return out;
}

std::ptrdiff_t Count(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

// The thread's number as the runtime gives it, reported back to the test.
DWORD WINAPI ReportNumber(void* number) {
  *static_cast<std::int32_t*>(number) = qx::runtime::ThreadNumber();
  return 0;
}

class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(QXDRM_LIBRARY);
    ASSERT_NE(module_, nullptr) << QXDRM_LIBRARY << ": error " << GetLastError();
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  qx::journal::Recorder journal_;
  HMODULE module_ = nullptr;
};

TEST_F(Loader, LoadAndUnloadReachTheRuntimeAsItsOwnOperations) {
  EXPECT_THAT(journal_.Lines(), Contains("runtime __sysinit Qxdrm"));
  EXPECT_THAT(journal_.Lines(), Contains("runtime start-up Qxdrm"));
  for (const char* name : {"QXDRM:INIT", "QXDRM:KILL", "QXDRM:TREEAPP"}) {
    EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  }
  EXPECT_EQ(GetProcAddress(module_, "QxdrmInit"), nullptr) << "only the real names leave it";
  journal_.Clear();
  ASSERT_TRUE(FreeLibrary(module_));
  module_ = nullptr;
  EXPECT_THAT(journal_.Lines(), Contains("runtime __systerm Qxdrm"));
  EXPECT_EQ(GetModuleHandleA(QXDRM_LIBRARY), nullptr);
}

TEST_F(Loader, AThreadMadeWithCreateThreadStartsAndEndsInTheModule) {
  journal_.Clear();
  std::int32_t number = 0;
  HANDLE thread = CreateThread(nullptr, 0, &ReportNumber, &number, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // Signalled only once the loader has told every DLL of the thread's end.
  ASSERT_EQ(WaitForSingleObject(thread, kWaitMs), WAIT_OBJECT_0);
  CloseHandle(thread);
  ASSERT_GT(number, 1);

  const std::string suffix = " Qxdrm thread=" + std::to_string(number);
  const std::vector<std::string> lines = journal_.Lines();
  // Once each: the runtime's end of the thread, then the loader's, which finds it done.
  EXPECT_EQ(Count(lines, "runtime __systhrinit" + suffix), 1);
  EXPECT_EQ(Count(lines, "runtime __systhrterm" + suffix), 1);
  // Its own error status, made at its start and destroyed at its end, at one address.
  std::vector<std::string> made, destroyed;
  for (const std::string& line : Only(lines, "ErrorStatusClass ")) {
    (line.find(" construct ") != std::string::npos ? made : destroyed).push_back(line);
  }
  ASSERT_FALSE(made.empty());
  const std::string address = made.back().substr(made.back().rfind(' ') + 1);
  EXPECT_THAT(destroyed, Contains("ErrorStatusClass destroy " + address));
}

// A thread the runtime starts is told to the module by the loader (thread attach) and by the
// runtime before its procedure runs, and its end by the runtime and then the loader: the
// module's thread start and end run once each all the same.
TEST_F(Loader, AThreadTheRuntimeStartsStartsAndEndsInTheModuleOnce) {
  journal_.Clear();
  static std::atomic<std::int32_t> number{0};
  const std::int32_t started = qx::runtime::Start([] { number = qx::runtime::ThreadNumber(); }, 25000);
  ASSERT_GT(started, 1);
  qx::runtime::JoinStartedThreads();  // the thread's handle signalled: the loader is done too
  ASSERT_EQ(number.load(), started);
  const std::string suffix = " Qxdrm thread=" + std::to_string(started);
  const std::vector<std::string> lines = journal_.Lines();
  EXPECT_EQ(Count(lines, "runtime __systhrinit" + suffix), 1);
  EXPECT_EQ(Count(lines, "runtime __systhrterm" + suffix), 1);
  std::ptrdiff_t made = 0, destroyed = 0;
  for (const std::string& line : Only(lines, "ErrorStatusClass ")) {
    (line.find(" construct ") != std::string::npos ? made : destroyed) += 1;
  }
  EXPECT_EQ(made, 1) << "the module's thread constructor ran once";
  EXPECT_EQ(destroyed, 1) << "the module's thread destructor ran once";
}

TEST_F(Loader, AThreadThatWasRunningBeforeTheLoadGetsItsAreaOnFirstUse) {
  FreeLibrary(module_);
  module_ = nullptr;
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  struct Shared {
    HANDLE go;
    HMODULE module;
    std::int32_t number;
  } shared{go, nullptr, 0};
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void* argument) -> DWORD {
        auto* s = static_cast<Shared*>(argument);
        WaitForSingleObject(s->go, kWaitMs);
        s->number = qx::runtime::ThreadNumber();
        using Init = void (*)(void*, void*);
        auto init = reinterpret_cast<Init>(
            reinterpret_cast<void*>(GetProcAddress(s->module, "QXDRM:INIT")));
        if (init != nullptr) init(nullptr, nullptr);
        return 0;
      },
      &shared, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  module_ = LoadLibraryA(QXDRM_LIBRARY);  // the thread exists already: no thread start for it
  ASSERT_NE(module_, nullptr);
  shared.module = module_;
  journal_.Clear();
  SetEvent(go);
  ASSERT_EQ(WaitForSingleObject(thread, kWaitMs), WAIT_OBJECT_0);
  CloseHandle(thread);
  CloseHandle(go);

  const std::string suffix = " Qxdrm thread=" + std::to_string(shared.number);
  const std::vector<std::string> lines = journal_.Lines();
  EXPECT_EQ(Count(lines, "runtime __systhrinit" + suffix), 1) << "given on its first use";
  EXPECT_EQ(Count(lines, "runtime __systhrterm" + suffix), 1);
  std::size_t wired = 0;
  for (const std::string& line : Only(lines, "FileManager ")) {
    wired += line.find(" SetErrors ") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(wired, 350u) << "INIT wired the thread's file managers";
}

}  // namespace
