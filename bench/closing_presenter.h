// A front end for benchmarks: it draws nothing, answers every message box with its default,
// and either closes each window from the window's own thread as soon as it first publishes
// (a whole open-to-close cycle with no other thread involved) or keeps it open and counts it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "qx/runtime/presenter.h"

namespace qx::bench {

class ClosingPresenter : public runtime::Presenter {
 public:
  // Installed by the caller with runtime::SetPresenter.
  explicit ClosingPresenter(bool close_at_once);

  void Publish(std::shared_ptr<const runtime::WindowSnapshot> snapshot) override;
  void Closed(std::int32_t window_id) override;
  std::int32_t Ask(const runtime::MessageRequest& request) override;

  // Windows that published at least once and have not closed (keep-open mode only).
  std::vector<std::int32_t> OpenWindows() const;
  std::size_t OpenCount() const;

 private:
  const bool close_at_once_;
  mutable std::mutex mutex_;
  std::vector<std::int32_t> open_;
};

}  // namespace qx::bench
