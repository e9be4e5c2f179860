// Thread numbers, and starting procedures on threads of their own.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "core_journal.h"
#include "module_registry.h"
#include "presenter_slot.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"
#include "qx/utf8.h"
#include "thread_state.h"

namespace qx::runtime {
namespace {

thread_local std::int32_t t_number = 0;
std::atomic<std::int32_t> next_number{2};

// The process's main thread is the one whose thread id is the process id: that holds
// whichever thread happens to ask for a number first.
bool IsMainThread() { return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid(); }

struct Launch {
  std::string name;  // the procedure's exported name, for the front end
  Procedure procedure = nullptr;
  TextProcedure text_procedure = nullptr;
  std::string parameter;  // the caller's text may be gone before the thread reads it
  std::int32_t number = 0;
  std::future<void> released;
};

// Threads started and not yet joined.
struct Started {
  std::mutex mutex;
  std::vector<pthread_t> threads;
};

Started& TheStarted() {
  static Started* started = new Started;
  return *started;
}

class ThreadAttributes {
 public:
  ThreadAttributes() { ok_ = pthread_attr_init(&attributes_) == 0; }
  ~ThreadAttributes() {
    if (ok_) pthread_attr_destroy(&attributes_);
  }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  bool ok() const { return ok_; }
  pthread_attr_t* get() { return &attributes_; }

 private:
  pthread_attr_t attributes_{};
  bool ok_ = false;
};

std::size_t StackFor(std::uint32_t asked) {
  return std::max({static_cast<std::size_t>(asked), static_cast<std::size_t>(kSafeMinimumStack),
                   static_cast<std::size_t>(PTHREAD_STACK_MIN)});
}

// The exported name of a procedure, or its address when it has none.
std::string ProcedureName(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) != 0 && info.dli_sname != nullptr && info.dli_saddr == address) {
    return info.dli_sname;
  }
  return journal::Pointer(address);
}

void ReportActivity(Activity::Kind kind, std::int32_t number, const std::string& name) {
  PresenterUse presenter;
  if (!presenter) return;
  Activity activity;
  activity.kind = kind;
  activity.thread = number;
  activity.name = name;
  presenter->Report(activity);
}

void* Run(void* argument) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(argument));
  launch->released.wait();  // Start journals the thread before the thread does anything
  t_number = launch->number;
  ReportActivity(Activity::Kind::kThreadStarted, launch->number, launch->name);
  detail::StartThreadAreas();
  if (launch->text_procedure != nullptr) {
    launch->text_procedure(launch->parameter.c_str());
  } else {
    launch->procedure();
  }
  detail::EndThreadAreas(true);
  ReportActivity(Activity::Kind::kThreadEnded, launch->number, launch->name);
  return nullptr;
}

// Joins the threads that have ended already, so that a host that starts many procedures does
// not keep their stacks until shutdown. Called with the list's lock held.
void JoinEnded(std::vector<pthread_t>& threads) {
  std::erase_if(threads, [](pthread_t thread) { return pthread_tryjoin_np(thread, nullptr) == 0; });
}

std::atomic<bool> starts_fail{false};

std::int32_t Begin(std::unique_ptr<Launch> launch, void* procedure, std::uint32_t stack_size,
                   const std::string& journalled_parameter) {
  launch->name = ProcedureName(procedure);
  const std::string line_head = "thread start procedure=" + launch->name +
                                " stack=" + std::to_string(stack_size) +
                                " parameter=" + journalled_parameter + " number=";
  if (procedure == nullptr) {
    journal::Record(line_head + "0");
    detail::RecordError("thread start: no procedure");
    return 0;
  }
  std::promise<void> release;
  launch->released = release.get_future();
  ThreadAttributes attributes;
  int failure = attributes.ok() ? pthread_attr_setstacksize(attributes.get(), StackFor(stack_size))
                                : ENOMEM;
  pthread_t thread{};
  Launch* handed = launch.get();
  if (failure == 0 && starts_fail.load(std::memory_order_relaxed)) failure = EAGAIN;
  if (failure == 0) failure = pthread_create(&thread, attributes.get(), &Run, handed);
  if (failure != 0) {
    journal::Record(line_head + "0");
    detail::RecordError("thread start: " + std::system_category().message(failure));
    return 0;
  }
  launch.release();  // the thread owns it now
  const std::int32_t number = next_number.fetch_add(1, std::memory_order_relaxed);
  handed->number = number;
  {
    Started& started = TheStarted();
    std::lock_guard lock(started.mutex);
    JoinEnded(started.threads);
    started.threads.push_back(thread);
  }
  journal::Record(line_head + std::to_string(number));
  release.set_value();
  return number;
}

}  // namespace

void FailThreadStartsForTesting(bool fail) { starts_fail.store(fail, std::memory_order_relaxed); }

std::int32_t ThreadNumber() {
  if (t_number == 0) {
    t_number = IsMainThread() ? 1 : next_number.fetch_add(1, std::memory_order_relaxed);
  }
  return t_number;
}

std::int32_t Start(Procedure procedure, std::uint32_t stack_size) {
  auto launch = std::make_unique<Launch>();
  launch->procedure = procedure;
  return Begin(std::move(launch), reinterpret_cast<void*>(procedure), stack_size, "-");
}

std::int32_t Start(TextProcedure procedure, std::uint32_t stack_size, std::string_view parameter) {
  auto launch = std::make_unique<Launch>();
  launch->text_procedure = procedure;
  launch->parameter.assign(parameter);
  return Begin(std::move(launch), reinterpret_cast<void*>(procedure), stack_size,
                ToUtf8(parameter));
}

void JoinStartedThreads() {
  Started& started = TheStarted();
  const pthread_t self = pthread_self();
  bool self_started = false;
  for (;;) {
    std::vector<pthread_t> batch;
    {
      std::lock_guard lock(started.mutex);
      batch.swap(started.threads);
    }
    // A started thread that asks cannot wait for itself; it stays in the list.
    const auto self_at = std::find_if(batch.begin(), batch.end(),
                                      [&](pthread_t t) { return pthread_equal(t, self) != 0; });
    if (self_at != batch.end()) {
      self_started = true;
      batch.erase(self_at);
    }
    if (batch.empty()) break;
    for (pthread_t thread : batch) pthread_join(thread, nullptr);
  }
  if (self_started) {
    std::lock_guard lock(started.mutex);
    started.threads.push_back(self);
  }
}

}  // namespace qx::runtime
