// The process's presenter, held for the length of one call: SetPresenter waits for calls in
// flight, so a front end may be destroyed as soon as it has removed itself.
#pragma once

#include "qx/runtime/presenter.h"

namespace qx::runtime {

class PresenterUse {
 public:
  // Holds the current presenter, if there is one; with none set this costs one atomic load.
  PresenterUse();
  ~PresenterUse();
  PresenterUse(const PresenterUse&) = delete;
  PresenterUse& operator=(const PresenterUse&) = delete;

  explicit operator bool() const { return presenter_ != nullptr; }
  Presenter* operator->() const { return presenter_; }

 private:
  Presenter* presenter_ = nullptr;
};

}  // namespace qx::runtime
