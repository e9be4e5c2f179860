#include "host_path.h"

#include <pthread.h>
#include <sys/mman.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>

#include "qx/runtime/presenter.h"
#include "qx/runtime/threads.h"

namespace qx::bench {
namespace {

// What an opener and the thread it started hand each other.
struct FrontEnd {
  std::mutex mutex;
  std::condition_variable changed;
  std::int32_t window = 0;  // the window its menu published first
  bool close = false;       // the plain thread's word to end
  bool ended = false;       // the started thread's procedure returned
};

// One for each opener (a benchmark thread, or a worker process's thread 1).
constexpr int kOpeners = 64;
std::array<FrontEnd, kOpeners> front_ends;

// Set on a started thread to the front end of the opener that started it.
thread_local FrontEnd* t_front_end = nullptr;

MenuEntry menu = nullptr;

constexpr auto kPatience = std::chrono::seconds(10);

FrontEnd& Of(const char* opener) { return front_ends[static_cast<std::size_t>(std::atoi(opener))]; }

void MenuFor(const char* opener) {
  t_front_end = &Of(opener);
  menu();
}

void NothingFor(const char* opener) { t_front_end = &Of(opener); }

template <class Ready>
bool Await(FrontEnd& f, std::unique_lock<std::mutex>& lock, Ready ready) {
  return f.changed.wait_for(lock, kPatience, ready);
}

// Starts `procedure` for opener `index` on a runtime thread, closes the window it publishes
// when `window` asks for one, and returns once the thread's procedure has returned.
bool OpenOne(int index, const std::string& opener, runtime::TextProcedure procedure, bool window) {
  FrontEnd& f = front_ends[static_cast<std::size_t>(index)];
  {
    std::lock_guard lock(f.mutex);
    f.window = 0;
    f.ended = false;
  }
  if (runtime::Start(procedure, kHostMenuStack, opener) == 0) return false;
  std::unique_lock lock(f.mutex);
  if (window) {
    if (!Await(f, lock, [&] { return f.window != 0; })) return false;
    const std::int32_t id = f.window;
    lock.unlock();
    runtime::Input close;
    close.kind = runtime::Input::Kind::kClose;
    runtime::PostInput(id, close);
    lock.lock();
  }
  return Await(f, lock, [&] { return f.ended; });
}

bool OpenSeveral(int count, runtime::TextProcedure procedure, bool window) {
  const std::string opener = "0";
  for (int i = 0; i < count; ++i) {
    if (!OpenOne(0, opener, procedure, window)) return false;
  }
  return true;
}

void* PlainThread(void* argument) {
  FrontEnd& f = *static_cast<FrontEnd*>(argument);
  std::unique_lock lock(f.mutex);
  f.window = 1;
  f.changed.notify_all();
  f.changed.wait(lock, [&] { return f.close; });
  return nullptr;
}

}  // namespace

void HostPathPresenter::Publish(std::shared_ptr<const runtime::WindowSnapshot> snapshot) {
  FrontEnd* f = t_front_end;
  if (f == nullptr) return ClosingPresenter::Publish(std::move(snapshot));
  std::lock_guard lock(f->mutex);
  if (f->window == 0) {
    f->window = snapshot->window_id;
    f->changed.notify_all();
  }
}

void HostPathPresenter::Report(const runtime::Activity& activity) {
  FrontEnd* f = t_front_end;
  if (f == nullptr || activity.kind != runtime::Activity::Kind::kThreadEnded) return;
  std::lock_guard lock(f->mutex);
  f->ended = true;
  f->changed.notify_all();
}

void SetHostPathMenu(MenuEntry tree_app) { menu = tree_app; }

bool OpenMenus(int count) { return OpenSeveral(count, &MenuFor, true); }
bool StartEmptyProcedures(int count) { return OpenSeveral(count, &NothingFor, false); }

namespace {

void Opening(benchmark::State& state, runtime::TextProcedure procedure, bool window) {
  const int index = state.thread_index();
  const std::string opener = std::to_string(index);
  for (auto _ : state) {
    if (!OpenOne(index, opener, procedure, window)) {
      state.SkipWithError("a started thread did not open or end within 10 s");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

void BM_HostPathMenus(benchmark::State& state) { Opening(state, &MenuFor, true); }

void BM_RuntimeEmptyProcedure(benchmark::State& state) { Opening(state, &NothingFor, false); }

void BM_Baseline_PlainThreadHandOff(benchmark::State& state) {
  FrontEnd& f = front_ends[static_cast<std::size_t>(state.thread_index())];
  // One stack for all of this opener's threads, each joined before the next: the least a
  // thread start can cost (a stack of the threads library's own is advised away at every end).
  void* stack = mmap(nullptr, kHostMenuStack, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) {
    state.SkipWithError("no stack");
    return;
  }
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, stack, kHostMenuStack);
  for (auto _ : state) {
    {
      std::lock_guard lock(f.mutex);
      f.window = 0;
      f.close = false;
    }
    pthread_t thread{};
    if (pthread_create(&thread, &attributes, &PlainThread, &f) != 0) {
      state.SkipWithError("pthread_create failed");
      break;
    }
    {
      std::unique_lock lock(f.mutex);
      f.changed.wait(lock, [&] { return f.window != 0; });
      f.close = true;
      f.changed.notify_all();
    }
    pthread_join(thread, nullptr);
  }
  pthread_attr_destroy(&attributes);
  munmap(stack, kHostMenuStack);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace qx::bench
