// A value read on many threads at once and written rarely. Each thread keeps a copy of its own
// of the value it last saw, made in its own memory, and checks it against a version counter:
// a read is one acquire load of a line that no reader writes, and then only the thread's own
// lines (a copy shared by all readers lay beside what the thread that wrote it writes all
// the time). A write publishes a new value and then bumps the version.
//
// Under mingw a thread_local with a destructor may run after the thread's storage is freed,
// so there readers share a lock instead of keeping copies.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>

namespace qx::runtime {

template <typename T>
class Published {
 public:
  explicit Published(T value = T()) : current_(std::make_shared<const T>(std::move(value))) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  // `read` is given the value as last published and its answer returned; it must not call
  // back into a Published of the same type.
  template <typename Read>
  decltype(auto) With(Read&& read) const {
#ifdef _WIN32
    std::shared_lock lock(writing_);
    return std::forward<Read>(read)(*current_);
#else
    Here& here = TheHere();
    if (here.gone) {  // the thread is ending and its copy has gone
      const std::shared_ptr<const T> current = Current();
      return std::forward<Read>(read)(*current);
    }
    Seen& seen = here.seen != nullptr ? *here.seen : FirstSeen();
    if (seen.owner != this || seen.version != version_.load(std::memory_order_acquire)) {
      std::shared_lock lock(writing_);
      seen.value = *current_;
      seen.owner = this;
      seen.version = version_.load(std::memory_order_relaxed);
    }
    return std::forward<Read>(read)(*seen.value);
#endif
  }

  // A copy of the value as last published.
  T Read() const {
    return With([](const T& value) { return value; });
  }

  // `edit` changes a copy, which replaces the value whole: readers see all of it or none.
  // `edit` must not call back into this value.
  template <typename Edit>
  void Change(Edit&& edit) {
    std::unique_lock lock(writing_);
    auto edited = std::make_shared<T>(*current_);
    std::forward<Edit>(edit)(*edited);
    current_ = std::move(edited);
    version_.fetch_add(1, std::memory_order_release);
  }

  void Replace(T value) {
    auto next = std::make_shared<const T>(std::move(value));
    std::unique_lock lock(writing_);
    current_ = std::move(next);
    version_.fetch_add(1, std::memory_order_release);
  }

 private:
  std::shared_ptr<const T> Current() const {
    std::shared_lock lock(writing_);
    return current_;
  }

#ifndef _WIN32
  struct Seen {
    const Published* owner = nullptr;
    std::uint64_t version = 0;
    std::optional<T> value;
    Seen() = default;
    Seen(const Seen&) = delete;
    Seen& operator=(const Seen&) = delete;
    ~Seen() { TheHere() = {nullptr, true}; }
  };
  // Where the thread's copy is, and whether it has gone. Trivially destroyed, so still readable
  // while the thread's other objects are destroyed; a read looks up this one thread_local, not
  // the copy and its guard as well.
  struct Here {
    Seen* seen;
    bool gone;
  };
  static Here& TheHere() {
    thread_local constinit Here here{nullptr, false};
    return here;
  }
  static Seen& FirstSeen() {
    thread_local Seen seen;
    TheHere().seen = &seen;
    return seen;
  }
#endif

  mutable std::shared_mutex writing_;
  std::shared_ptr<const T> current_;
  // Its own cache line, so that readers checking it share the line with nothing written.
  alignas(64) std::atomic<std::uint64_t> version_{1};
};

}  // namespace qx::runtime
