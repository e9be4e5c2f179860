// Making, holding, releasing and joining the threads procedures start on: the POSIX threads.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <climits>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "journal/core_journal.h"
#include "modules/module_registry.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"
#include "thread_start.h"

namespace qx::runtime {
namespace {

// A launch and the word that lets its thread run.
struct Held {
  std::unique_ptr<detail::Launch> launch;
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

void* Run(void* argument) {
  std::unique_ptr<Held> held(static_cast<Held*>(argument));
  held->released.wait();  // Start journals the thread before the thread does anything
  detail::TakeThreadNumber(held->launch->number);
  detail::RunLaunch(*held->launch);
  return nullptr;
}

// Joins the threads that have ended already, so that a host that starts many procedures does
// not keep their stacks until shutdown. Called with the list's lock held.
void JoinEnded(std::vector<pthread_t>& threads) {
  std::erase_if(threads, [](pthread_t thread) { return pthread_tryjoin_np(thread, nullptr) == 0; });
}

}  // namespace

namespace detail {

// The process's main thread is the one whose thread id is the process id: that holds
// whichever thread happens to ask for a number first.
bool IsMainThread() { return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid(); }

// A thread Start made has its number before it runs.
std::int32_t GivenThreadNumber() { return 0; }

std::string ProcedureName(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) != 0 && info.dli_sname != nullptr && info.dli_saddr == address) {
    return info.dli_sname;
  }
  return journal::Pointer(address);
}

std::optional<std::string> MakeThread(std::unique_ptr<Launch>& launch, std::uint32_t stack_size,
                                      std::function<void()>& release) {
  auto go = std::make_shared<std::promise<void>>();
  auto held = std::make_unique<Held>();
  held->released = go->get_future();
  held->launch = std::move(launch);
  ThreadAttributes attributes;
  int failure = attributes.ok() ? pthread_attr_setstacksize(attributes.get(), StackFor(stack_size))
                                : ENOMEM;
  pthread_t thread{};
  if (failure == 0) failure = pthread_create(&thread, attributes.get(), &Run, held.get());
  if (failure != 0) {
    launch = std::move(held->launch);
    return std::system_category().message(failure);
  }
  held.release();  // the thread owns it now
  {
    Started& started = TheStarted();
    std::lock_guard lock(started.mutex);
    JoinEnded(started.threads);
    started.threads.push_back(thread);
  }
  release = [go] { go->set_value(); };
  return std::nullopt;
}

}  // namespace detail

void JoinStartedThreads() {
  Started& started = TheStarted();
  const pthread_t self = pthread_self();
  detail::JoinAll(
      started.mutex, started.threads, [&](pthread_t t) { return pthread_equal(t, self) != 0; },
      [](pthread_t t) {
        pthread_join(t, nullptr);
        return true;
      });
}

bool JoinStartedThreadsWithin(std::chrono::milliseconds timeout) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  deadline.tv_sec += static_cast<time_t>(whole.count());
  deadline.tv_nsec += static_cast<long>(std::chrono::nanoseconds(timeout - whole).count());
  if (deadline.tv_nsec >= 1'000'000'000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1'000'000'000L;
  }
  Started& started = TheStarted();
  const pthread_t self = pthread_self();
  return detail::JoinAll(
      started.mutex, started.threads, [&](pthread_t t) { return pthread_equal(t, self) != 0; },
      [&](pthread_t t) {
        // Polled with a try-join, which every thread checker knows as a join, up to the
        // deadline on the monotonic clock.
        for (;;) {
          if (pthread_tryjoin_np(t, nullptr) == 0) return true;
          timespec now{};
          clock_gettime(CLOCK_MONOTONIC, &now);
          if (now.tv_sec > deadline.tv_sec ||
              (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec)) {
            return false;
          }
          const timespec pause{0, 1'000'000L};
          nanosleep(&pause, nullptr);
        }
      });
}

}  // namespace qx::runtime
