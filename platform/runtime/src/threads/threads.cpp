// Making, holding and releasing the threads procedures start on: the POSIX threads.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "journal/core_journal.h"
#include "modules/module_registry.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"
#include "thread_stacks.h"
#include "thread_start.h"

namespace qx::runtime {
namespace {

// A launch, the stack it runs on and the word that lets its thread run.
struct Held {
  std::unique_ptr<detail::Launch> launch;
  detail::ThreadStack stack;
  std::future<void> released;
};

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

// Made first on the thread, so destroyed after every other thread_local of its: once the
// thread's areas and instances have ended, it leaves its stack to the next thread and tells
// its end.
struct TellsEnd {
  detail::ThreadStack stack;
  ~TellsEnd() {
    detail::LeaveStack(stack, pthread_self());
    detail::CountEnded();
  }
};

void* Run(void* argument) {
  thread_local TellsEnd tells_end;
  std::unique_ptr<Held> held(static_cast<Held*>(argument));
  tells_end.stack = held->stack;
  held->released.wait();  // Start journals the thread before the thread does anything
  detail::TakeThreadNumber(held->launch->number);
  detail::RunLaunch(*held->launch);
  return nullptr;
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
  const std::optional<ThreadStack> stack = TakeStack(StackFor(stack_size));
  if (!stack) return std::system_category().message(ENOMEM);
  held->stack = *stack;
  ThreadAttributes attributes;
  int failure = attributes.ok() ? pthread_attr_setstack(attributes.get(), stack->base, stack->size)
                                : ENOMEM;
  pthread_t thread{};
  if (failure == 0) failure = pthread_create(&thread, attributes.get(), &Run, held.get());
  if (failure != 0) {
    ReturnStack(*stack);
    launch = std::move(held->launch);
    return std::system_category().message(failure);
  }
  held.release();  // the thread owns it now
  CountStarted();
  release = [go] { go->set_value(); };
  return std::nullopt;
}

}  // namespace detail

void JoinStartedThreads() {
  detail::WaitForStarted(std::nullopt);
  detail::ReapStackThreads();
}

bool JoinStartedThreadsWithin(std::chrono::milliseconds timeout) {
  if (!detail::WaitForStarted(std::chrono::steady_clock::now() + timeout)) return false;
  detail::ReapStackThreads();
  return true;
}

}  // namespace qx::runtime
