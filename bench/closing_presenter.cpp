#include "closing_presenter.h"

#include <algorithm>

namespace qx::bench {
namespace {
// The window this thread last asked to close: a window publishes more than once before its
// close is taken, and one close is enough.
thread_local std::int32_t closing_here = 0;
}  // namespace

ClosingPresenter::ClosingPresenter(bool close_at_once) : close_at_once_(close_at_once) {}

void ClosingPresenter::Publish(std::shared_ptr<const runtime::WindowSnapshot> snapshot) {
  const std::int32_t id = snapshot->window_id;
  if (close_at_once_) {
    if (closing_here == id) return;
    closing_here = id;
    runtime::Input close;
    close.kind = runtime::Input::Kind::kClose;
    runtime::PostInput(id, close);
    return;
  }
  std::lock_guard lock(mutex_);
  if (std::find(open_.begin(), open_.end(), id) == open_.end()) open_.push_back(id);
}

void ClosingPresenter::Closed(std::int32_t window_id) {
  if (close_at_once_) return;
  std::lock_guard lock(mutex_);
  std::erase(open_, window_id);
}

std::int32_t ClosingPresenter::Ask(const runtime::MessageRequest& request) {
  return request.default_button != 0 ? request.default_button : runtime::button::kOk;
}

std::vector<std::int32_t> ClosingPresenter::OpenWindows() const {
  std::lock_guard lock(mutex_);
  return open_;
}

std::size_t ClosingPresenter::OpenCount() const {
  std::lock_guard lock(mutex_);
  return open_.size();
}

}  // namespace qx::bench
