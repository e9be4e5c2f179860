// Thread numbers and starting procedures, the same on every system.
#include <atomic>
#include <memory>
#include <string>

#include "module_registry.h"
#include "presenter_slot.h"
#include "qx/runtime/threads.h"
#include "qx/utf8.h"
#include "thread_start.h"

namespace qx::runtime {
namespace {

// Zero means the thread has no number yet; ThreadNumber settles it on first use unless
// TakeThreadNumber set it before.
thread_local std::int32_t t_number = 0;
// Starts at 2 because ThreadNumber keeps 1 for the main thread.
std::atomic<std::int32_t> next_number{2};
std::atomic<bool> starts_fail{false};

void ReportActivity(Activity::Kind kind, std::int32_t number, const std::string& name) {
  PresenterUse presenter;
  if (!presenter) return;
  Activity activity;
  activity.kind = kind;
  activity.thread = number;
  activity.name = name;
  presenter->Report(activity);
}

}  // namespace

namespace detail {

// The launch must outlive the whole call, since the end report still reads its number and name.
// Both reports come from the calling thread, the last one after its areas have ended.
void RunLaunch(const Launch& launch) {
  ReportActivity(Activity::Kind::kThreadStarted, launch.number, launch.name);
  StartThreadAreas();
  if (launch.text_procedure != nullptr) {
    // This pointer reaches into the launch, so it holds only as long as the launch does.
    launch.text_procedure(launch.parameter.c_str());
  } else {
    launch.procedure();
  }
  EndThreadAreas(true);
  ReportActivity(Activity::Kind::kThreadEnded, launch.number, launch.name);
}

// Relaxed order is enough: callers need distinct numbers, nothing else synchronised. The first
// call returns 2 and leaves 3.
std::int32_t NextThreadNumber() { return next_number.fetch_add(1, std::memory_order_relaxed); }

void TakeThreadNumber(std::int32_t number) { t_number = number; }

bool ThreadStartsFail() { return starts_fail.load(std::memory_order_relaxed); }

}  // namespace detail

void FailThreadStartsForTesting(bool fail) { starts_fail.store(fail, std::memory_order_relaxed); }

std::int32_t ThreadNumber() {
  // A number already given wins over a new one, and the result is cached, so a thread's number
  // stays the same on later calls.
  if (t_number == 0) t_number = detail::GivenThreadNumber();
  if (t_number == 0) t_number = detail::IsMainThread() ? 1 : detail::NextThreadNumber();
  return t_number;
}

std::int32_t Start(Procedure procedure, std::uint32_t stack_size) {
  auto launch = std::make_unique<detail::Launch>();
  launch->procedure = procedure;
  return detail::Begin(std::move(launch), reinterpret_cast<void*>(procedure), stack_size, "-");
}

std::int32_t Start(TextProcedure procedure, std::uint32_t stack_size, std::string_view parameter) {
  auto launch = std::make_unique<detail::Launch>();
  launch->text_procedure = procedure;
  // Copied because a view need not end in a zero, which RunLaunch's c_str() provides.
  launch->parameter.assign(parameter);
  return detail::Begin(std::move(launch), reinterpret_cast<void*>(procedure), stack_size,
                       ToUtf8(parameter));
}

}  // namespace qx::runtime
