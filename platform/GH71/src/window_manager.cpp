// The base window manager: runs one window from Init to Kill and turns each of its events into
// one Take* call. It belongs to the thread that runs it and takes no lock.
#include "gh71/window_manager.h"

#include <string>

#include "object_journal.h"
#include "qx/runtime/constants.h"
#include "qx/utf8.h"

namespace gh71 {

namespace event = qx::runtime::event;

WindowManager::WindowManager() = default;
WindowManager::~WindowManager() = default;

std::uint8_t WindowManager::Run() {
  JournalObject("WindowManager Run", this);
  std::uint8_t opened;
  {
    // Init opens, builds and redisplays the window: one snapshot of the result.
    qx::runtime::PublishAtNextWait together;
    opened = Init();
  }
  if (opened == level::kBenign) Ask();
  Kill();
  return response_ == 0 ? response::kCancelled : response_;
}

// `number` names a record to the procedures that keep one; this class keeps none.
std::uint8_t WindowManager::Run(std::uint16_t number, std::uint8_t request) {
  if (qx::journal::Enabled()) {
    JournalObject("WindowManager Run", this,
                  "number=" + std::to_string(number) + " request=" + std::to_string(request));
  }
  SetRequest(request);
  return Run();
}

std::uint8_t WindowManager::Init() {
  JournalObject("WindowManager Init", this);
  dead_ = false;
  response_ = 0;
  return level::kBenign;
}

std::uint8_t WindowManager::Kill() {
  if (dead_) return level::kNotify;
  JournalObject("WindowManager Kill", this);
  dead_ = true;
  if (window_ != nullptr && window_->IsOpen()) window_->Close();
  return level::kBenign;
}

// Blocks in the runtime between events: nothing polls.
std::uint8_t WindowManager::Ask() {
  if (window_ == nullptr) return level::kBenign;
  while (window_->IsOpen() && window_->NextEvent()) {
    qx::runtime::PublishAtNextWait together;  // one snapshot of what the event changed
    if (TakeEvent() == level::kFatal) break;
  }
  return level::kBenign;
}

std::uint8_t WindowManager::TakeEvent() {
  // Ask calls these only with a window; a subclass calling one without takes no event.
  if (window_ == nullptr) return level::kBenign;
  return window_->Field() == qx::runtime::kWindowControl ? TakeWindowEvent() : TakeFieldEvent();
}

std::uint8_t WindowManager::TakeFieldEvent() {
  if (window_ == nullptr) return level::kBenign;
  switch (window_->Event()) {
    case event::kAccepted:
      return TakeAccepted();
    case event::kNewSelection:
      return TakeNewSelection();
    default:  // event numbers are open: the host and front ends add their own
      return level::kBenign;
  }
}

std::uint8_t WindowManager::TakeWindowEvent() {
  if (window_ == nullptr) return level::kBenign;
  switch (window_->Event()) {
    case event::kCloseWindow:
    case event::kCloseDown:
      return TakeCloseEvent();
    default:
      return level::kBenign;
  }
}

std::uint8_t WindowManager::TakeCloseEvent() {
  if (response_ == 0) SetResponse(response::kCancelled);
  if (window_ != nullptr) window_->Close();
  return level::kFatal;
}

std::uint8_t WindowManager::TakeAccepted() { return level::kBenign; }
std::uint8_t WindowManager::TakeNewSelection() { return level::kBenign; }

void WindowManager::Open() {
  if (window_ == nullptr || window_->IsOpen()) return;
  if (qx::journal::Enabled()) {
    JournalObject("WindowManager Open", this, "window=" + qx::ToUtf8(window_->Definition().label));
  }
  window_->Open();
}

// The runtime keeps no owner of a window: every window of ours stands on its own.
void WindowManager::Open(qx::runtime::Window& window, qx::runtime::Window*) {
  window_ = &window;
  Open();
}

void WindowManager::Update() { JournalObject("WindowManager Update", this); }

void WindowManager::Reset(std::uint8_t force) {
  if (qx::journal::Enabled()) {
    JournalObject("WindowManager Reset", this, "force=" + std::to_string(force));
  }
  if (window_ != nullptr && window_->IsOpen()) window_->Display();
}

void WindowManager::SetAlerts() { JournalObject("WindowManager SetAlerts", this); }

void WindowManager::SetResponse(std::uint8_t value) {
  if (qx::journal::Enabled()) {
    JournalObject("WindowManager SetResponse", this, "value=" + std::to_string(value));
  }
  response_ = value;
}

void WindowManager::AddItem(ToolbarClass& toolbar) {
  if (qx::journal::Enabled()) {
    JournalObject("WindowManager AddItem", this, "toolbar=" + qx::journal::Pointer(&toolbar));
  }
}

void WindowManager::AddItem(TranslatorClass& translator) {
  if (qx::journal::Enabled()) {
    JournalObject("WindowManager AddItem", this,
                  "translator=" + qx::journal::Pointer(&translator));
  }
}

}  // namespace gh71
