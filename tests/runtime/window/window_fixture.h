// A small window definition, bound data for it, and a thread that runs a window the way a
// procedure does, for the window runtime's tests.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "qx/runtime/window.h"
#include "qx/testing/small_windows.h"

namespace qx::runtime::testing {

inline constexpr std::chrono::seconds kTimeout{5};

inline constexpr std::span<const ControlDefinition> kControls = qx::testing::kMenuLikeControls;
inline constexpr WindowDefinition kDefinition =
    qx::testing::SmallWindow("Test$window", "TEST$WINDOW", "Prueba");
inline constexpr WindowDefinition kFixedSize = qx::testing::SmallWindow(
    "Test$fixed", "FIXED$WINDOW", "", {.x = 10, .y = 20, .width = 100, .height = 50, .resizable = false});

class TestList : public ListSource {
 public:
  TestList() = default;
  explicit TestList(std::vector<RowSnapshot> rows) : rows_(std::move(rows)) {}
  static TestList WithRows(std::int32_t count) {
    std::vector<RowSnapshot> rows;
    for (std::int32_t i = 1; i <= count; ++i) rows.push_back({.text = "Fila " + std::to_string(i)});
    return TestList(std::move(rows));
  }
  std::int32_t RowCount() const override {
    ++reads_;
    return static_cast<std::int32_t>(rows_.size());
  }
  RowSnapshot Row(std::int32_t row) const override {
    ++reads_;
    return rows_.at(static_cast<std::size_t>(row - 1));
  }
  bool SetLevel(std::int32_t row, std::int32_t level) override {
    rows_.at(static_cast<std::size_t>(row - 1)).level = level;
    return true;
  }
  std::vector<RowSnapshot>& Rows() { return rows_; }
  const std::vector<RowSnapshot>& Rows() const { return rows_; }
  int Reads() const { return reads_; }

 private:
  std::vector<RowSnapshot> rows_;
  mutable int reads_ = 0;
};

class TestField : public FieldBinding {
 public:
  explicit TestField(std::string value = {}) : value_(std::move(value)) {}
  std::string Value() const override { return value_; }
  void SetValue(std::string_view value) override { value_ = std::string(value); }

 private:
  std::string value_;
};

// One event as the window's loop took it, with the thread CPU time NextEvent spent on it.
struct TakenEvent {
  std::int32_t event = 0;
  std::int32_t accepted = 0;
  std::int32_t field = 0;
  std::int32_t key_code = 0;
  std::chrono::nanoseconds cpu{0};
};

// Runs a window on a thread of its own: opens it, takes events until it closes (closing it on
// kCloseWindow, as a window manager does) and keeps every event for the test to wait on.
// The bound data must outlive this object.
class WindowThread {
 public:
  WindowThread(const WindowDefinition& definition, std::vector<Binding> bindings);
  ~WindowThread();
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  // The window's id, once it is open; 0 when it did not open in time.
  std::int32_t Id();
  // The n-th event the loop took (from 1; kOpenWindow is the first); nullopt on timeout.
  std::optional<TakenEvent> WaitEvent(std::size_t n);
  std::vector<TakenEvent> Events();
  // Runs `action` on the window's thread between two events and waits for it; false on
  // timeout. Its own event is not among Events().
  bool Do(std::function<void(Window&)> action);
  // Posts straight to the window from the calling thread; false once the window is gone.
  bool Post(std::int32_t event, std::int32_t control = 0);
  bool WaitFinished();

 private:
  void Run(const WindowDefinition& definition, std::vector<Binding> bindings);

  std::mutex mutex_;
  std::condition_variable changed_;
  Window* window_ = nullptr;
  std::int32_t id_ = 0;
  bool finished_ = false;
  std::vector<TakenEvent> events_;
  std::deque<std::function<void(Window&)>> actions_;
  std::size_t actions_posted_ = 0;
  std::size_t actions_done_ = 0;
  std::thread thread_;
};

}  // namespace qx::runtime::testing
