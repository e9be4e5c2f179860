/*
 * Reports a window's own focus moves by comparing each snapshot with the last focus seen, ignoring
 * snapshots no newer than the last posted input.
 */
#include "qx/front_end/followed_focus.h"

namespace qx::front_end {

std::optional<std::int32_t> FollowedFocus::Follow(const runtime::WindowSnapshot& s) {
  if (s.sequence <= posted_at_ || s.focus == seen_) return std::nullopt;
  seen_ = s.focus;
  if (s.focus == 0) return std::nullopt;
  return s.focus;
}

void FollowedFocus::Posted(std::int32_t control, std::uint64_t sequence) {
  seen_ = control;
  posted_at_ = sequence;
}

}  // namespace qx::front_end
