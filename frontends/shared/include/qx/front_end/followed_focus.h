// Where a front end keeps a window's focus: where the person's keys and input put it, until the
// window moves its focus itself.
#pragma once

#include <cstdint>
#include <optional>

#include "qx/runtime/snapshot.h"

namespace qx::front_end {

// What a front end has seen of a window's focus. Snapshots made before the front end's last
// input was taken say nothing of where that input leaves the focus, so they are not followed.
class FollowedFocus {
 public:
  // Takes in the window's latest snapshot: the control the window moved its focus to itself
  // since the last look; nullopt when it did not, or moved it to no control.
  std::optional<std::int32_t> Follow(const runtime::WindowSnapshot& s);
  // Input for `control` is posted while `sequence` is the window's latest snapshot: the control
  // takes the window's focus, as a click or a key there does.
  void Posted(std::int32_t control, std::uint64_t sequence);

 private:
  std::int32_t seen_ = -1;        // the window's focus when last looked at
  std::uint64_t posted_at_ = 0;   // the snapshot the last input was posted on
};

}  // namespace qx::front_end
