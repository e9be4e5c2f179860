/*
 * Answers the terminal's session calls from the shared core, and passes the host's function keys
 * to the common key handler.
 */
#include "host_session.h"

#include "host_keys.h"

namespace qxdrm::apps {

const std::vector<qx::terminal::HelpLine>& HostKeys() {
  // Built once, on the first call, so the returned reference stays valid afterwards.
  static const std::vector<qx::terminal::HelpLine> kKeys = [] {
    std::vector<qx::terminal::HelpLine> keys;
    for (const HostKeyText& k : HostKeyTexts()) keys.push_back({k.keys, k.does});
    return keys;
  }();
  return kKeys;
}

void HostSession::Update() { core_.TakeNotifications(); }

bool HostSession::Finished() const {
  return interrupted_ != 0 || quitting_ || core_.Done();
}

std::string HostSession::Status() const { return core_.StatusLine(); }

bool HostSession::TakeKey(const qx::terminal::KeyPress& key) {
  for (const HostKeyText& host_key : HostKeyTexts()) {
    if (qx::terminal::IsFunctionKey(key, host_key.number)) {
      // No other line in this class passes on or changes quitting_, which Finished reads.
      return TakeHostKey(core_, host_key.number, TargetMenu(core_, presenter_.OpenWindows()),
                         quitting_);
    }
  }
  return false;
}

}  // namespace qxdrm::apps
