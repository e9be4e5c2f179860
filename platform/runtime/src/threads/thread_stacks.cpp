#include "thread_stacks.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace qx::runtime::detail {
namespace {

// Enough for 16 menus opening at once, each with a thread still ending beside the one
// starting; stacks beyond it are unmapped as they come back.
constexpr std::size_t kKept = 64;

struct Kept {
  ThreadStack stack;
  std::optional<pthread_t> last;  // the thread that left it, not joined yet
};

struct Pool {
  std::mutex mutex;
  std::vector<Kept> free;  // the oldest first
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // threads may still end while the process exits
  return *pool;
}

std::size_t Page() {
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

// The static thread-local storage of everything loaded now, which the threads library puts at
// the top of a stack it is given (a sanitizer's runtime alone holds close to a megabyte), and
// room for what is loaded later and for the library's own record.
std::size_t ThreadLibraryRoom() {
  std::size_t tls = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* sum) {
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& header = info->dlpi_phdr[i];
          if (header.p_type == PT_TLS) *static_cast<std::size_t*>(sum) += header.p_memsz + header.p_align;
        }
        return 0;
      },
      &tls);
  return tls + 64 * 1024;
}

std::optional<ThreadStack> Map(std::size_t asked) {
  const std::size_t size = (asked + ThreadLibraryRoom() + Page() - 1) / Page() * Page();
  const std::size_t guard = Page();
  void* mapped = mmap(nullptr, size + guard, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                      -1, 0);
  if (mapped == MAP_FAILED) return std::nullopt;
  char* base = static_cast<char*>(mapped) + guard;  // stacks grow down, onto the guard
  if (mprotect(base, size, PROT_READ | PROT_WRITE) != 0) {
    munmap(mapped, size + guard);
    return std::nullopt;
  }
  return ThreadStack{base, size, asked};
}

void Unmap(const ThreadStack& stack) {
  munmap(static_cast<char*>(stack.base) - Page(), stack.size + Page());
}

void Join(Kept& kept) {
  if (kept.last) pthread_join(*kept.last, nullptr);
  kept.last.reset();
}

// A caller that never waits for its threads (any program but the host may load us) still
// leaves none unjoined when it unloads the runtime or exits: those left here have told their
// end already, so joining them takes at most their last few instructions.
struct ReapAtUnload {
  ~ReapAtUnload() { ReapStackThreads(); }
} reap_at_unload;

}  // namespace

// The oldest stack of that size whose thread has gone all the way, joined now; or, when every
// such thread is still in its last steps, the oldest of them, joined once it is gone. A thread
// that has told its end may still wait for a core to take those steps: a new stack then costs
// less than sleeping until it does, while the pool has room to keep one more.
std::optional<ThreadStack> TakeStack(std::size_t size) {
  Pool& pool = ThePool();
  std::optional<Kept> found;
  {
    std::lock_guard lock(pool.mutex);
    auto oldest = pool.free.end();
    for (auto at = pool.free.begin(); at != pool.free.end(); ++at) {
      if (at->stack.asked != size) continue;
      if (!at->last || pthread_tryjoin_np(*at->last, nullptr) == 0) {
        at->last.reset();
        oldest = at;
        break;
      }
      if (oldest == pool.free.end()) oldest = at;
    }
    const bool room = pool.free.size() < kKept / 2;
    if (oldest != pool.free.end() && (!oldest->last || !room)) {
      found = *oldest;
      pool.free.erase(oldest);
    }
  }
  if (!found) return Map(size);
  Join(*found);  // it told its end already: at most its last few instructions remain
  return found->stack;
}

void LeaveStack(const ThreadStack& stack, pthread_t thread) {
  Pool& pool = ThePool();
  std::optional<Kept> dropped;
  {
    std::lock_guard lock(pool.mutex);
    pool.free.push_back({stack, thread});
    if (pool.free.size() > kKept) {
      dropped = pool.free.front();
      pool.free.erase(pool.free.begin());
    }
  }
  if (!dropped) return;
  if (dropped->last && pthread_equal(*dropped->last, pthread_self()) != 0) {
    // Its own: it cannot join itself, so it goes back for whoever comes next.
    std::lock_guard lock(pool.mutex);
    pool.free.push_back(*dropped);
    return;
  }
  Join(*dropped);
  Unmap(dropped->stack);
}

void ReturnStack(const ThreadStack& stack) {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  pool.free.push_back({stack, std::nullopt});
}

void ReapStackThreads() {
  Pool& pool = ThePool();
  std::vector<Kept> left;  // out of the pool while joined: no thread may run on them before
  {
    std::lock_guard lock(pool.mutex);
    std::erase_if(pool.free, [&](const Kept& kept) {
      if (!kept.last || pthread_equal(*kept.last, pthread_self()) != 0) return false;
      left.push_back(kept);
      return true;
    });
  }
  for (Kept& kept : left) Join(kept);
  std::lock_guard lock(pool.mutex);
  pool.free.insert(pool.free.end(), left.begin(), left.end());
}

}  // namespace qx::runtime::detail
