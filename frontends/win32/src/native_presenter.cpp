#include "qx/win32/native_presenter.h"

#include <algorithm>

#include "native_window.h"
#include "question_box.h"
#include "status_window.h"
#include "window_class.h"
#include "qx/win32/keys.h"
#include "qx/win32/message_box.h"
#include "qx/win32/wide.h"

namespace qx::win32 {
namespace {

constexpr wchar_t kWakeClass[] = L"QxFrontEndWake";
constexpr UINT kWakeMessage = WM_APP + 1;

// The default button when it is one of the set, else the first of the set.
std::int32_t FirstChoice(const runtime::MessageRequest& request) {
  if ((request.buttons & request.default_button) != 0) return request.default_button;
  if (request.buttons == 0) return runtime::button::kOk;
  return request.buttons & -request.buttons;
}

// A new window opens a step from the newest shown window of its definition, else over the
// window the person is in (or, when that is none of ours, the newest shown). A minimised
// window lies nowhere on screen and counts as none.
Beside BesideOf(const std::map<std::int32_t, std::unique_ptr<NativeWindow>>& windows,
                const std::vector<std::int32_t>& made, const runtime::WindowSnapshot& opening) {
  Beside beside;
  HWND foreground = GetForegroundWindow();
  foreground = foreground != nullptr ? GetAncestor(foreground, GA_ROOT) : nullptr;
  for (const std::int32_t id : made) {  // oldest first: the newest is kept
    const NativeWindow* window = windows.at(id).get();
    if (IsWindowVisible(window->Handle()) == FALSE || IsIconic(window->Handle()) != FALSE) continue;
    if (window->Latest().definition == opening.definition) beside.cascade_from = window->Handle();
    if (beside.owner != foreground) beside.owner = window->Handle();
  }
  return beside;
}

}  // namespace

NativePresenter::NativePresenter(std::string icons, std::string status_title)
    : questions_(FirstChoice), icons_(WideFromUtf8(icons)), status_title_(std::move(status_title)) {
  RegisterWindowClass({kWakeClass, &NativePresenter::WakeProcedure});
  wake_ = CreateWindowExW(0, kWakeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(wake_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  runtime::SetPresenter(this);
}

NativePresenter::~NativePresenter() {
  questions_.Stop();
  runtime::SetPresenter(nullptr);  // returns once no call into us is in flight
  windows_.clear();
  made_.clear();
  status_.reset();
  if (wake_ != nullptr) DestroyWindow(wake_);
}

void NativePresenter::Wake() {
  // One wake-up waits in the queue at a time: a burst of snapshots is taken in one Sync.
  if (wake_ == nullptr || wake_posted_.exchange(true)) return;
  if (PostMessageW(wake_, kWakeMessage, 0, 0) == FALSE) wake_posted_ = false;
}

void NativePresenter::Publish(Snapshot snapshot) {
  {
    std::lock_guard lock(mutex_);
    const std::int32_t id = snapshot->window_id;
    if (closed_.contains(id)) return;
    latest_[id] = std::move(snapshot);
    changed_.insert(id);
  }
  Wake();
}

void NativePresenter::Closed(std::int32_t window_id) {
  {
    std::lock_guard lock(mutex_);
    closed_.insert(window_id);
    latest_.erase(window_id);  // its definition may go with the module that owns it
    changed_.insert(window_id);
  }
  Wake();
}

std::int32_t NativePresenter::Ask(const runtime::MessageRequest& request) {
  return questions_.Ask(request, [this] { Wake(); });
}

std::map<std::int32_t, NativePresenter::Snapshot> NativePresenter::OpenWindows() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

LRESULT CALLBACK NativePresenter::WakeProcedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<NativePresenter*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self != nullptr && message == kWakeMessage) {
    // Before Sync looks: what arrives meanwhile posts the next wake-up.
    self->wake_posted_ = false;
    self->Sync();
    return 0;
  }
  return DefWindowProcW(hwnd, message, w, l);
}

void NativePresenter::Sync() {
  if (session_ != nullptr) session_->Update();
  std::map<std::int32_t, Snapshot> changed;
  {
    std::lock_guard lock(mutex_);
    for (const std::int32_t id : changed_) {
      const auto found = latest_.find(id);
      changed[id] = found == latest_.end() ? nullptr : found->second;
    }
    changed_.clear();
  }
  for (auto& [id, snapshot] : changed) {
    const auto window = windows_.find(id);
    if (snapshot == nullptr) {
      if (window != windows_.end()) {
        windows_.erase(window);
        std::erase(made_, id);
      }
    } else if (window == windows_.end()) {
      const Beside beside = BesideOf(windows_, made_, *snapshot);
      made_.push_back(id);
      windows_.emplace(id, std::make_unique<NativeWindow>(
                               snapshot, icons_,
                               [](std::int32_t window_id, runtime::Input input) {
                                 return runtime::PostInput(window_id, std::move(input));
                               },
                               beside));
    } else {
      window->second->Update(snapshot);
    }
  }
  if (status_ != nullptr && session_ != nullptr) {
    status_->Show(session_->Status());
    // With every window hidden (the menu waiting for F5), the keys come to the status window.
    const bool any_shown = std::any_of(windows_.begin(), windows_.end(), [](const auto& w) {
      return IsWindowVisible(w.second->Handle()) != FALSE;
    });
    if (!any_shown && GetForegroundWindow() != status_->Handle()) status_->Activate();
  }
  // One question at a time: the system's box runs its own loop, which wakes us again.
  while (!in_question_) {
    const runtime::Questions::Ticket ask = questions_.Front();
    if (ask == nullptr) break;
    const auto owner = windows_.find(ask->request.window_id);
    const SystemBox box = SystemBoxFor(ask->request);
    in_question_ = true;
    HWND owner_window = owner != windows_.end() ? owner->second->Handle() : nullptr;
    const int answer = box.exact ? MessageBoxW(owner_window, WideFromUtf8(box.text).c_str(),
                                               WideFromUtf8(box.caption).c_str(), box.flags)
                                 : QuestionBox(owner_window, ask->request, box);
    in_question_ = false;
    questions_.Answer(ask, AnswerFor(answer, ask->request, FirstChoice(ask->request)));
  }
}

// Alerted keys go to their window; function keys alone to the session.
bool NativePresenter::TakeKey(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  const auto vk = static_cast<unsigned>(message.wParam);
  const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  for (const auto& [id, window] : windows_) {
    if (!window->Owns(message.hwnd)) continue;
    const std::int32_t code = KeyCode(vk, alt, ctrl, shift);
    const std::vector<std::int32_t>& alerted = window->Latest().alert_keys;
    if (code != 0 && std::find(alerted.begin(), alerted.end(), code) != alerted.end()) {
      runtime::Input input;
      input.kind = runtime::Input::Kind::kKey;
      input.key_code = code;
      runtime::PostInput(id, std::move(input));
      return true;
    }
  }
  const int function = FunctionKey(vk, alt, ctrl, shift);
  return function != 0 && session_ != nullptr && session_->TakeFunctionKey(function);
}

void NativePresenter::Run(Session& session) {
  session_ = &session;
  if (!status_title_.empty() && status_ == nullptr) {
    status_ = std::make_unique<StatusWindow>(status_title_, [this] {
      if (session_ != nullptr) session_->Quit();
      Wake();
    });
  }
  Sync();
  MSG message{};
  while (!session.Finished() && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (TakeKey(message)) continue;
    // Tab, Enter and Escape as in a dialog.
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    const bool ours = std::any_of(windows_.begin(), windows_.end(),
                                  [&](const auto& w) { return w.second->Handle() == root; });
    if (ours && IsDialogMessageW(root, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  questions_.Stop();
  session_ = nullptr;
  status_.reset();  // nothing more to report once the run is over
}

}  // namespace qx::win32
