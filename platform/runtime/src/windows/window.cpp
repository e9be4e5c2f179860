/*
 * Gives the program its side of a window: opening and closing it, reading and changing its
 * controls, and a loop that hands over one event at a time. Changes go into the window's state and
 * reach the presenter as a snapshot, at the latest when NextEvent publishes before it waits on the
 * queue. The event taken there stays current for Event, Accepted, Field and KeyCode to read.
 * Opening a window holds the one the thread worked in before, and closing releases it.
 */
#include "qx/runtime/window.h"

#include <algorithm>
#include <charconv>
#include <thread>
#include <utility>

#include "default_front_end.h"
#include "journal/journal_text.h"
#include "presenter_slot.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"
#include "window_registry.h"
#include "window_state.h"

namespace qx::runtime {

Window::Window(const WindowDefinition& definition, std::span<const Binding> bindings)
    : state_(std::make_shared<State>(definition, bindings)) {}

Window::~Window() { Close(); }

void Window::Open() {
  State& s = *state_;
  // Registering and holding happen only when this call opened the queue; otherwise nothing below
  // may run.
  if (!s.queue->Open(PostedEvent{event::kOpenWindow, kWindowControl})) return;
  s.owner_thread = ThreadNumber();
  s.current = {};
  s.held = false;
  Holdable* below = nullptr;
  s.registered_in = RegisterOpenWindow(s.id, s.queue.Shared(), &s, below);
  // The thread works in this window now: the one it worked in is held until this one closes.
  if (below != nullptr) below->Hold(true);
  detail::EnsureFrontEnd();
  Display();
}

void Window::Close() {
  State& s = *state_;
  // The destructor calls Close too, so only the call that closed the queue goes on: the window is
  // unregistered and reported closed once.
  if (!s.queue->Close()) return;
  Holdable* below = UnregisterOpenWindow(std::exchange(s.registered_in, nullptr), s.id);
  s.current = {};
  // Free before the front end learns this one closed, so that its next input is taken.
  if (below != nullptr) below->Hold(false);
  PresenterUse presenter;
  if (presenter) presenter->Closed(s.id);
}

bool Window::IsOpen() const { return state_->queue->IsOpen(); }
std::int32_t Window::Id() const { return state_->id; }
const WindowDefinition& Window::Definition() const { return state_->definition; }

void Window::SetProperty(std::int32_t control, std::int32_t property, std::string_view value) {
  State& s = *state_;
  // Null when the value was taken, otherwise the reason it was not. The reason goes only to the
  // journal; the caller is not told.
  const char* const refused = s.Store(control, property, value);
  if (!journal::Enabled()) return;
  std::string line = "property control=" + std::to_string(control) + " " +
                     PropertyName(property) + "=" + JournalText(value);
  if (refused != nullptr) line.append(" ignored: ").append(refused);
  s.Journal(line);
}

void Window::SetProperty(std::int32_t control, std::int32_t property, std::int32_t value) {
  // Eleven characters at most, so to_chars cannot run out of room. It writes no terminator, so the
  // length comes from `end`.
  char digits[12];  // "-2147483648"
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  SetProperty(control, property, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

std::string Window::Property(std::int32_t control, std::int32_t property) const {
  return state_->Property(control, property);
}

std::int32_t Window::PropertyNumber(std::int32_t control, std::int32_t property) const {
  return ParseNumber(state_->Property(control, property)).value_or(0);
}

Rect Window::Position(std::int32_t control) const {
  const ControlState* c = state_->Find(control);
  return c == nullptr ? Rect{0, 0, 0, 0} : WithFrame(control, c->rect);
}

void Window::SetPosition(std::int32_t control, const Rect& rect) {
  State& s = *state_;
  ControlState* c = s.Find(control);
  if (c != nullptr) {
    // Kept without the frame, which Position adds back; the journal line below shows the rect as
    // the caller gave it.
    c->rect = WithoutFrame(control, rect);
    s.stale = true;
  }
  if (!journal::Enabled()) return;
  std::string line = "position control=" + std::to_string(control) +
                     " x=" + std::to_string(rect.x) + " y=" + std::to_string(rect.y) +
                     " width=" + std::to_string(rect.width) +
                     " height=" + std::to_string(rect.height);
  if (c == nullptr) line += " ignored: no such control";
  s.Journal(line);
}

std::int32_t Window::Choice(std::int32_t control) const {
  const ControlState* c = state_->Find(control);
  return c != nullptr && c->IsList() ? c->selected : 0;
}

void Window::Select(std::int32_t control, std::int32_t row) {
  State& s = *state_;
  ControlState* c = s.Find(control);
  if (journal::Enabled()) {
    std::string line = "select control=" + std::to_string(control) + " row=" + std::to_string(row);
    if (c == nullptr || c->definition == nullptr) line += " ignored: no such control";
    s.Journal(line);
  }
  if (c == nullptr || c->definition == nullptr) return;
  // For a control that is not a list the row is dropped, and only the focus moves.
  if (c->IsList()) s.SetSelection(*c, row);
  s.FocusOn(control, true);
}

void Window::Select(std::int32_t control) {
  if (journal::Enabled()) state_->Journal("select control=" + std::to_string(control));
  state_->FocusOn(control, true);
}

void Window::Alert(std::int32_t key_code) {
  std::vector<std::int32_t>& keys = state_->alert_keys;
  if (keys.empty()) keys.reserve(4);  // a window alerts a key or two: one allocation
  // Keeps the keys sorted and free of duplicates: with 5 and 9 held, 7 goes in before the 9, while
  // a second 9 adds nothing.
  const auto at = std::lower_bound(keys.begin(), keys.end(), key_code);
  if (at == keys.end() || *at != key_code) keys.insert(at, key_code);
  state_->stale = true;
}

void Window::Display() {
  if (!PublishingDeferred()) {
    state_->Publish();
    return;
  }
  // While a PublishAtNextWait lives the window is only marked; its snapshot goes out when the last
  // of them ends, or earlier at a PublishPending.
  state_->stale = true;
  PublishLater(state_);
}

bool Window::NextEvent() {
  State& s = *state_;
  for (;;) {
    // Other windows this thread marked must go out before it blocks in Wait, or they would stay
    // out of date on screen until the next event.
    PublishPending();
    // Even after a Display: the handler may have changed bound variables since.
    s.PublishIfChanged();
    const std::optional<QueueItem> item = s.queue->Wait();
    if (!item) {
      // Cleared so that the accessors below do not go on answering for the last event after the
      // loop has ended.
      s.current = {};
      return false;
    }
    // An item that yields no event is used up here: the loop publishes and waits again without
    // returning to the caller.
    if (const std::optional<CurrentEvent> taken = s.Take(*item)) {
      s.current = *taken;
      s.event_taken = true;  // what the event's handler changes shows in the next snapshot
      return true;
    }
  }
}

std::int32_t Window::Event() const { return state_->current.event; }
std::int32_t Window::Accepted() const { return state_->current.accepted; }
std::int32_t Window::Field() const { return state_->current.field; }
std::int32_t Window::KeyCode() const { return state_->current.key_code; }

void Window::Post(std::int32_t event, std::int32_t control) {
  if (journal::Enabled()) {
    state_->Journal("post event=" + EventName(event) + " control=" + std::to_string(control));
  }
  state_->queue->Push(PostedEvent{event, control});
}

void Window::PressKey(std::int32_t key_code) {
  if (journal::Enabled()) state_->Journal("press key=" + EventName(key_code));
  Input key;
  key.kind = Input::Kind::kKey;
  key.key_code = key_code;
  // Queued as input, so Take decides which event it becomes, if any; Post names its event itself.
  state_->queue->Push(std::move(key));
}

}  // namespace qx::runtime
