// TreeApp through the module's exported entry point, run headless: the window opens titled
// "Facturacion", waits without using the processor, and closes on the close box.
#include <dlfcn.h>
#include <pthread.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "GH71/watchdog.h"
#include "gh71/globals.h"
#include "gh71/window_manager.h"
#include "qx/headless/headless_presenter.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/journal.h"

namespace {

using namespace std::chrono_literals;

// Processor time the thread itself has used so far, not elapsed time; zero if its clock cannot be
// had. The thread must not be joined yet, since its native handle is needed.
std::chrono::nanoseconds CpuTime(std::thread& thread) {
  clockid_t clock;
  if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0) return {};
  timespec t{};
  clock_gettime(clock, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

TEST(TreeApp, OpensTheMenuWindowWaitsIdleAndClosesOnTheCloseBox) {
  qx::journal::Recorder journal;
  qx::headless::HeadlessPresenter presenter;
  void* module = dlopen(QXDRM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  // The exported name holds a colon, so no C++ declaration could spell it; it is looked up as a
  // string.
  auto tree_app = reinterpret_cast<void (*)()>(dlsym(module, "QXDRM:TREEAPP"));
  ASSERT_NE(tree_app, nullptr);

  // Bounds the join on a failure's way out: a menu that does not end fails the test program.
  const gh71::testing_support::Watchdog watchdog("the menu's thread", std::chrono::seconds(60));
  int response = -1;
  std::thread menu([&] {
    tree_app();
    // Read on the menu's own thread before it ends; the join makes the write visible to the test.
    response = *gh71::ThreadGlobalResponse();
  });
  std::int32_t window = 0;
  // A failed ASSERT returns early, and destroying a joinable std::thread terminates the program.
  // Declared after what it refers to, this is destroyed first: it closes the window, if one was
  // found, then joins. After the normal join it does nothing.
  struct Ended {
    std::thread& thread;
    const qx::headless::HeadlessPresenter& presenter;
    const std::int32_t& window;
    ~Ended() {
      if (!thread.joinable()) return;
      if (window != 0) presenter.CloseBox(window);
      thread.join();
    }
  } ended{menu, presenter, window};
  const auto opened = presenter.WaitFor(
      [](const qx::runtime::WindowSnapshot& s) { return s.title == "Facturacion"; });
  ASSERT_NE(opened, nullptr) << "no window titled Facturacion";
  window = opened->window_id;
  EXPECT_EQ(opened->label, "P1$WINDOW");
  EXPECT_EQ(opened->controls.size(), 10u);
  EXPECT_FALSE(opened->hidden);

  const auto before = CpuTime(menu);
  std::this_thread::sleep_for(200ms);
  // A loop that spins would use near 200ms here; 20ms allows a tenth of that.
  EXPECT_LT(CpuTime(menu) - before, 20ms) << "an idle menu must block, not poll";

  ASSERT_TRUE(presenter.CloseBox(opened->window_id));
  ASSERT_TRUE(presenter.WaitClosed(opened->window_id));
  menu.join();
  EXPECT_EQ(response, gh71::response::kCancelled);

  const auto names = journal.LinesStartingWith("ErrorClass SetProcedureName");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_THAT(names[0], testing::EndsWith(" Qxdrm:TreeApp"));
  EXPECT_THAT(names[1], testing::EndsWith(" -"));
  // Unloaded only after the join, as the menu's thread runs the module's code.
  EXPECT_EQ(dlclose(module), 0);
}

}  // namespace
