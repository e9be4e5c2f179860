// Thread numbers and starting procedures, the same on every system.
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "journal/core_journal.h"
#include "modules/module_registry.h"
#include "windows/presenter_slot.h"
#include "windows/window_registry.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"
#include "qx/utf8.h"
#include "thread_start.h"

namespace qx::runtime {
namespace {

thread_local std::int32_t t_number = 0;
std::atomic<std::int32_t> next_number{2};
std::atomic<bool> starts_fail{false};

// The threads Start made that have not told their end.
struct Running {
  std::mutex mutex;
  std::condition_variable ended;
  std::int64_t count = 0;
};

Running& TheRunning() {
  static Running* running = new Running;  // threads may still end while the process exits
  return *running;
}

// Whether the calling thread is one Start made and it has not told its end yet.
thread_local bool t_counted = false;

}  // namespace

namespace detail {

bool WaitForStarted(const std::optional<std::chrono::steady_clock::time_point>& deadline) {
  Running& running = TheRunning();
  const std::int64_t own = t_counted ? 1 : 0;
  std::unique_lock lock(running.mutex);
  const auto done = [&] { return running.count <= own; };
  if (!deadline) {
    running.ended.wait(lock, done);
    return true;
  }
  return running.ended.wait_until(lock, *deadline, done);
}

}  // namespace detail

namespace {

void ReportActivity(Activity::Kind kind, std::int32_t number, const std::string& name) {
  PresenterUse presenter;
  if (!presenter) return;
  Activity activity;
  activity.kind = kind;
  activity.thread = number;
  activity.name = name;
  presenter->Report(activity);
}

// Journals and starts `launch` on a thread of its own; its number, or 0 when it cannot start.
std::int32_t Begin(std::unique_ptr<detail::Launch> launch, void* procedure,
                   std::uint32_t stack_size, const std::string& journalled_parameter) {
  launch->name = detail::ProcedureName(procedure);
  const std::string line_head = "thread start procedure=" + launch->name +
                                " stack=" + std::to_string(stack_size) +
                                " parameter=" + journalled_parameter + " number=";
  const auto refuse = [&](const std::string& why) {
    journal::Record(line_head + "0");
    detail::RecordError("thread start: " + why);
    return 0;
  };
  if (procedure == nullptr) return refuse("no procedure");
  if (starts_fail.load(std::memory_order_relaxed)) {
    return refuse(std::generic_category().message(EAGAIN));
  }
  detail::Launch* handed = launch.get();
  std::function<void()> release;
  if (std::optional<std::string> why = detail::MakeThread(launch, stack_size, release)) {
    return refuse(*why);
  }
  // Kept here: once released, the thread may end and take its launch with it.
  const std::int32_t number = next_number.fetch_add(1, std::memory_order_relaxed);
  handed->number = number;
  journal::Record(line_head + std::to_string(number));
  // Told from the thread that starts it, before it runs: whoever is told (the host's status
  // line, its windows' titles) sees the starter as it was when it started the work, not as it
  // is once the new thread gets to run; and its window shown first as the person's input left
  // it (the button pressed now focused), which is what the person chose.
  PublishNewestWindowOfThisThread();
  ReportActivity(Activity::Kind::kThreadStarted, number, handed->name);
  release();  // only now: Start journals the thread before it does anything
  return number;
}

}  // namespace

namespace detail {

void CountStarted() {
  Running& running = TheRunning();
  std::lock_guard lock(running.mutex);
  ++running.count;
}

void CountEnded() {
  if (!t_counted) return;
  t_counted = false;
  Running& running = TheRunning();
  std::lock_guard lock(running.mutex);
  if (--running.count <= 1) running.ended.notify_all();  // 1: a started thread may be waiting
}

void RunLaunch(const Launch& launch) {
  t_counted = true;
  StartThreadAreas();
  if (launch.text_procedure != nullptr) {
    launch.text_procedure(launch.parameter.c_str());
  } else {
    launch.procedure();
  }
  EndThreadAreas(true);
  ReportActivity(Activity::Kind::kThreadEnded, launch.number, launch.name);
}

void TakeThreadNumber(std::int32_t number) { t_number = number; }

}  // namespace detail

void FailThreadStartsForTesting(bool fail) { starts_fail.store(fail, std::memory_order_relaxed); }

std::int32_t ThreadNumber() {
  if (t_number == 0) t_number = detail::GivenThreadNumber();
  if (t_number == 0) t_number = detail::IsMainThread() ? 1 : next_number.fetch_add(1, std::memory_order_relaxed);
  return t_number;
}

std::int32_t Start(Procedure procedure, std::uint32_t stack_size) {
  auto launch = std::make_unique<detail::Launch>();
  launch->procedure = procedure;
  return Begin(std::move(launch), reinterpret_cast<void*>(procedure), stack_size, "-");
}

std::int32_t Start(TextProcedure procedure, std::uint32_t stack_size, std::string_view parameter) {
  auto launch = std::make_unique<detail::Launch>();
  launch->text_procedure = procedure;
  launch->parameter.assign(parameter);
  return Begin(std::move(launch), reinterpret_cast<void*>(procedure), stack_size,
               ToUtf8(parameter));
}

}  // namespace qx::runtime
