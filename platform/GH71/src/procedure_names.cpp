#include "procedure_names.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "qx/runtime/module.h"

namespace gh71::procedure_names {
namespace {

struct Setting {
  std::uint64_t serial = 0;  // 0: unused
  const std::string* name = nullptr;
  std::uint64_t when = 0;
};

bool Later(const Setting& a, const Setting& b) { return a.when > b.when; }

std::uint64_t Now() {
  // The steady clock is one clock for every thread of the process.
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// One setting, written only by the thread that holds it and read by any: a reader copies it
// whole between two equal, even versions.
class Slot {
 public:
  Setting Read() const {
    for (;;) {
      const std::uint32_t before = version_.load(std::memory_order_acquire);
      // Acquire loads, so that the version is read again after them.
      Setting seen{serial_.load(std::memory_order_acquire), name_.load(std::memory_order_acquire),
                   when_.load(std::memory_order_acquire)};
      if ((before & 1U) == 0 && version_.load(std::memory_order_relaxed) == before) return seen;
    }
  }
  // By the holder only.
  std::uint64_t Serial() const { return serial_.load(std::memory_order_relaxed); }
  // The handler's copy of the last name not ended, when it is `name`: compared with the
  // holder's own copy, not the handler's, which lies among another thread's data.
  const std::string* LastNameIf(std::string_view name) const {
    return last_name_ != nullptr && last_text_ == name ? last_name_ : nullptr;
  }
  void Write(const Setting& s) {
    const std::uint32_t version = version_.load(std::memory_order_relaxed);
    version_.store(version + 1, std::memory_order_relaxed);
    // Release stores: a reader that sees any of them sees the odd version too.
    serial_.store(s.serial, std::memory_order_release);
    name_.store(s.name, std::memory_order_release);
    when_.store(s.when, std::memory_order_release);
    version_.store(version + 2, std::memory_order_release);
    if (s.serial == 0) {
      last_name_ = nullptr;
      last_text_.clear();
    } else if (s.name != nullptr && s.name != last_name_) {
      last_name_ = s.name;
      last_text_ = *s.name;
    }
  }

 private:
  std::atomic<std::uint32_t> version_{0};  // odd while being written
  std::atomic<std::uint64_t> serial_{0};
  std::atomic<const std::string*> name_{nullptr};
  std::atomic<std::uint64_t> when_{0};
  const std::string* last_name_ = nullptr;  // the last name not ended, kept across an end
  std::string last_text_;                    // and its text
};

// One thread's settings, on lines no other thread writes.
struct alignas(64) ThreadSettings {
  static constexpr std::size_t kHandlers = 4;  // a thread names one handler or two
  std::array<Slot, kHandlers> slots;
};

struct Board {
  std::mutex mutex;  // over `all`, `spare` and `ended`
  std::vector<std::unique_ptr<ThreadSettings>> all;
  std::vector<ThreadSettings*> spare;  // of ended threads, for the next ones
  // By handler: the latest of what ended threads set, of a handler's End, and of settings
  // made where a thread's own had no room.
  std::unordered_map<std::uint64_t, Setting> ended;

  void Keep(const Setting& setting) {  // with `mutex` held
    Setting& kept = ended[setting.serial];
    if (kept.serial == 0 || !Later(kept, setting)) kept = setting;
  }
};

Board& TheBoard() {
  static Board* board = new Board;  // threads may still name procedures during exit
  return *board;
}

// Trivially destroyed: under mingw a thread_local with a destructor may run after the thread's
// storage has gone. The thread's end is delivered through kLease instead.
thread_local constinit ThreadSettings* t_settings = nullptr;

void EndLease(void* instance) {
  ThreadSettings* settings = *static_cast<ThreadSettings**>(instance);
  if (t_settings == settings) t_settings = nullptr;
  Board& board = TheBoard();
  std::lock_guard lock(board.mutex);
  for (Slot& slot : settings->slots) {
    const Setting s = slot.Read();
    if (s.serial != 0) board.Keep(s);
    slot.Write(Setting{});
  }
  board.spare.push_back(settings);
}

qx::runtime::ThreadVariable kLease = {
    sizeof(ThreadSettings*), alignof(ThreadSettings*),
    [](void* instance, const void*) { ::new (instance) ThreadSettings*(t_settings); },
    &EndLease, "procedure names"};

// nullptr for a thread whose end has been handled.
ThreadSettings* Own() {
  if (t_settings != nullptr) return t_settings;
  Board& board = TheBoard();
  ThreadSettings* settings = nullptr;
  {
    std::lock_guard lock(board.mutex);
    if (!board.spare.empty()) {
      settings = board.spare.back();
      board.spare.pop_back();
    } else {
      settings = board.all.emplace_back(std::make_unique<ThreadSettings>()).get();
    }
  }
  t_settings = settings;
  if (QxThrGetInstance(&kLease, nullptr) == nullptr) {
    t_settings = nullptr;
    std::lock_guard lock(board.mutex);
    board.spare.push_back(settings);
    return nullptr;
  }
  return settings;
}

}  // namespace

void Set(std::uint64_t serial, const std::string* name) {
  ThreadSettings* own = Own();
  Board& board = TheBoard();
  if (own == nullptr) {
    std::lock_guard lock(board.mutex);
    board.Keep({serial, name, Now()});
    return;
  }
  auto& slots = own->slots;
  auto slot = std::find_if(slots.begin(), slots.end(),
                           [serial](const Slot& s) { return s.Serial() == serial; });
  if (slot == slots.end()) {
    slot = std::find_if(slots.begin(), slots.end(), [](const Slot& s) { return s.Serial() == 0; });
  }
  if (slot != slots.end()) {
    slot->Write({serial, name, Now()});
    return;
  }
  // A fifth handler: the oldest setting goes to the board, where readers find it.
  std::lock_guard lock(board.mutex);
  const auto oldest = std::min_element(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
    return a.Read().when < b.Read().when;
  });
  board.Keep(oldest->Read());
  oldest->Write(Setting{});
  oldest->Write({serial, name, Now()});
}

void End(std::uint64_t serial) {
  Board& board = TheBoard();
  std::lock_guard lock(board.mutex);
  board.Keep({serial, nullptr, Now()});
}

const std::string* Current(std::uint64_t serial) {
  Board& board = TheBoard();
  std::lock_guard lock(board.mutex);
  Setting latest;
  if (auto found = board.ended.find(serial); found != board.ended.end()) latest = found->second;
  for (const std::unique_ptr<ThreadSettings>& settings : board.all) {
    for (const Slot& slot : settings->slots) {
      const Setting s = slot.Read();
      if (s.serial == serial && (latest.serial == 0 || !Later(latest, s))) latest = s;
    }
  }
  return latest.name;
}

const std::string* LastSetHere(std::uint64_t serial, std::string_view name) {
  ThreadSettings* own = t_settings;
  if (own == nullptr) return nullptr;
  for (const Slot& slot : own->slots) {
    if (slot.Serial() == serial) return slot.LastNameIf(name);
  }
  return nullptr;
}

}  // namespace gh71::procedure_names
