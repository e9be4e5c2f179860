// Many menus at once through the module's exported entry point, for a few seconds: 64 threads
// each open menu after menu, a driver per thread chooses a row of its own, hides the menu and
// asks it back, and closes it, while other threads post 400h and 99999 to every window and
// thread 1 reads its notifications. Every menu must end with the whole list and the row its
// driver chose, and thread 1 must hear each opening and each hiding exactly once.
#include <dlfcn.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GH71/watchdog.h"
#include "gh71/globals.h"
#include "qx/headless/headless_presenter.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/threads.h"
#include "qx/runtime/window.h"

namespace {

using namespace std::chrono_literals;
using qx::runtime::WindowSnapshot;
namespace event = qx::runtime::event;

constexpr int kMenuThreads = 64;
constexpr int kPosters = 4;
constexpr auto kRunFor = 2s;        // new menus open until then; those open are finished
constexpr auto kTimeout = 20s;      // any single wait; generous for the sanitizers
constexpr std::int32_t kTree = 2;   // ?LIST1
constexpr std::int32_t kHide = 9;   // ?BUTTON4, hides the menu

struct Row {
  std::string text;
  std::int32_t level;
  friend bool operator==(const Row&, const Row&) = default;
};

std::vector<Row> RowsOf(const WindowSnapshot& s) {
  std::vector<Row> rows;
  const auto* tree = s.Control(kTree);
  if (tree == nullptr) return rows;
  for (const auto& r : tree->rows) rows.push_back({r.text, r.level});
  return rows;
}

// One menu thread's side: it counts the menus it opened; its driver counts those it finished.
struct Lane {
  std::mutex mutex;
  std::condition_variable changed;
  int opened = 0;
  bool done = false;
  std::atomic<std::int32_t> number{0};  // the menu thread's number in the runtime
};

TEST(MenuStress, ManyMenusAtOnceEachKeepTheirOwnListAndSelection) {
  // A hung menu cannot be recovered: the program ends instead.
  gh71::testing_support::Watchdog watchdog("the stress run", 120s);
  qx::headless::HeadlessPresenter presenter(kTimeout);
  void* module = dlopen(QXDRM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto tree_app = reinterpret_cast<void (*)()>(dlsym(module, "QXDRM:TREEAPP"));
  ASSERT_NE(tree_app, nullptr);
  ASSERT_EQ(qx::runtime::ThreadNumber(), 1) << "the test must run on the process's main thread";
  gh71::WriteQvariaInt32(317, 1);  // 400h has its trigger set: it may show a hidden menu

  // The list every menu must show: that of one menu opened alone.
  std::vector<Row> reference;
  {
    std::thread alone(tree_app);
    const auto opened = presenter.WaitFor([](const WindowSnapshot& s) {
      return s.Control(kTree) != nullptr && !s.Control(kTree)->rows.empty();
    });
    if (opened == nullptr) {
      alone.detach();
      FAIL() << "the first menu did not open";
    }
    reference = RowsOf(*opened);
    presenter.CloseBox(opened->window_id);
    ASSERT_TRUE(presenter.WaitClosed(opened->window_id));
    alone.join();
    while (qx::runtime::TakeNotification()) {
    }
  }
  ASSERT_FALSE(reference.empty());

  std::atomic<bool> stop{false};
  std::atomic<bool> posting{true};
  std::atomic<int> finished{0};
  std::atomic<int> failures{0};
  std::atomic<std::int32_t> newest{0};
  std::atomic<int> delivered{0};  // posts that reached an open menu  // the highest window number a driver has seen
  std::vector<std::unique_ptr<Lane>> lanes;
  for (int i = 0; i < kMenuThreads; ++i) lanes.push_back(std::make_unique<Lane>());

  std::vector<std::thread> menus;
  for (int i = 0; i < kMenuThreads; ++i) {
    menus.emplace_back([&, lane = lanes[i].get()] {
      lane->number = qx::runtime::ThreadNumber();
      while (!stop) {
        {
          std::lock_guard lock(lane->mutex);
          ++lane->opened;
        }
        lane->changed.notify_all();
        tree_app();
      }
      std::lock_guard lock(lane->mutex);
      lane->done = true;
      lane->changed.notify_all();
    });
  }

  std::vector<std::thread> drivers;
  for (int i = 0; i < kMenuThreads; ++i) {
    drivers.emplace_back([&, i, lane = lanes[i].get()] {
      std::int32_t last_window = 0;
      for (int handled = 0;; ++handled) {
        {
          std::unique_lock lock(lane->mutex);
          if (!lane->changed.wait_for(lock, kTimeout,
                                      [&] { return lane->opened > handled || lane->done; })) {
            ++failures;
            return;
          }
          if (lane->opened == handled) return;  // done, and every menu it opened finished
        }
        const std::int32_t number = lane->number;
        const auto shown = presenter.WaitFor([&](const WindowSnapshot& s) {
          return s.window_id > last_window && s.thread == number && s.Control(kTree) != nullptr &&
                 !s.Control(kTree)->rows.empty();
        });
        if (shown == nullptr) {
          ++failures;
          return;
        }
        const std::int32_t id = shown->window_id;
        last_window = id;
        for (std::int32_t seen = newest; seen < id && !newest.compare_exchange_weak(seen, id);) {
        }
        const auto row = static_cast<std::int32_t>(1 + (i + handled) % reference.size());
        presenter.Choose(id, kTree, row);
        const auto chosen = presenter.WaitFor(id, [&](const WindowSnapshot& s) {
          return s.Control(kTree)->selected_row == row;
        });
        if (chosen == nullptr || RowsOf(*chosen) != reference) ++failures;
        // Hidden, then asked back before the close: a hidden menu takes no input, and the
        // queue keeps the order.
        presenter.Click(id, kHide);
        qx::runtime::PostEvent(id, event::kShowMenu);
        presenter.CloseBox(id);
        if (!presenter.WaitClosed(id)) ++failures;
        ++finished;
      }
    });
  }

  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      // Every window that may be open, round after round; paced, so that a menu's queue
      // holds the drivers' input behind a few posted events and not behind thousands.
      while (posting) {
        const std::int32_t top = newest + kMenuThreads;
        for (std::int32_t id = std::max(1, top - 3 * kMenuThreads); id <= top; ++id) {
          if (qx::runtime::PostEvent(id, (id + p) % 2 == 0 ? event::kUser : event::kShowMenu)) {
            ++delivered;
          }
        }
        std::this_thread::sleep_for(20ms);
      }
    });
  }

  // Thread 1 reads its mailbox while the menus run, until every driver is through.
  int openings = 0, hidings = 0, others = 0;
  const auto read = [&](std::chrono::milliseconds wait) {
    while (const auto n = qx::runtime::WaitNotification(wait)) {
      if (n->code == 1) {
        ++openings;
      } else if (n->code == 2) {
        ++hidings;
      } else {
        ++others;
      }
      wait = 0ms;
    }
  };
  const auto until = std::chrono::steady_clock::now() + kRunFor;
  while (std::chrono::steady_clock::now() < until) read(50ms);
  stop = true;
  for (std::thread& d : drivers) d.join();
  for (std::thread& m : menus) m.join();
  posting = false;
  for (std::thread& p : posters) p.join();
  read(0ms);

  RecordProperty("menus", finished.load());
  EXPECT_EQ(failures, 0);
  EXPECT_GE(finished, kMenuThreads);
  EXPECT_EQ(openings, finished) << "one code 1 per menu opened";
  EXPECT_EQ(hidings, finished) << "one code 2 per menu hidden";
  EXPECT_EQ(others, 0);
  EXPECT_GT(delivered, 0) << "no post reached an open menu";
  EXPECT_EQ(dlclose(module), 0);
}

}  // namespace
