// Stands between the runtime and the front end: passes every call on to the front end's
// presenter and tells the host's core what it needs to know (windows and their threads, work
// started and ended), and shows a window by the title the core gives it. Installed in place
// of the front end while it lives.
#pragma once

#include <memory>
#include <string>

#include "host_core.h"
#include "qx/runtime/presenter.h"

namespace qxdrm::apps {

class ReportingPresenter : public qx::runtime::Presenter {
 public:
  ReportingPresenter(qx::runtime::Presenter& front_end, HostCore& core)
      : front_end_(front_end), core_(core) {
    qx::runtime::SetPresenter(this);
  }
  ~ReportingPresenter() override { qx::runtime::SetPresenter(&front_end_); }
  ReportingPresenter(const ReportingPresenter&) = delete;
  ReportingPresenter& operator=(const ReportingPresenter&) = delete;

  // A window the host titles otherwise (in the person's words) reaches the front end so.
  void Publish(std::shared_ptr<const qx::runtime::WindowSnapshot> snapshot) override {
    std::string title = core_.Published(*snapshot);
    if (title != snapshot->title) {
      auto titled = std::make_shared<qx::runtime::WindowSnapshot>(*snapshot);
      titled->title = std::move(title);
      snapshot = std::move(titled);
    }
    front_end_.Publish(std::move(snapshot));
  }
  void Closed(std::int32_t window_id) override {
    core_.Closed(window_id);
    front_end_.Closed(window_id);
  }
  std::int32_t Ask(const qx::runtime::MessageRequest& request) override {
    return front_end_.Ask(request);
  }
  void Report(const qx::runtime::Activity& activity) override {
    front_end_.Report(activity);
    core_.Report(activity);
  }
  bool WantsListFields() const override { return front_end_.WantsListFields(); }

 private:
  qx::runtime::Presenter& front_end_;
  HostCore& core_;
};

}  // namespace qxdrm::apps
