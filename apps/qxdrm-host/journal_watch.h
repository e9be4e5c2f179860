// What a script's `journal TEXT` conditions look for: for each text, whether a journal line has
// held it since the run began. Only those texts are kept, not the lines, so that a script that
// opens windows all day does not grow; a script without such a condition attaches nothing,
// and the module journals nothing.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qx/runtime/journal.h"

namespace qxdrm::apps {

class JournalWatch : public qx::journal::Sink {
 public:
  // `seen` runs (under the watch's lock) when a line first holds one of the texts.
  JournalWatch(std::vector<std::string> texts, std::function<void()> seen)
      : seen_(std::move(seen)) {
    for (std::string& text : texts) texts_.push_back({std::move(text), false});
    if (!texts_.empty()) qx::journal::Attach(*this);
  }
  ~JournalWatch() override {
    if (!texts_.empty()) qx::journal::Detach(*this);
  }
  JournalWatch(const JournalWatch&) = delete;
  JournalWatch& operator=(const JournalWatch&) = delete;

  void Write(std::string_view line) override {
    std::lock_guard lock(mutex_);
    bool first = false;
    for (Text& t : texts_) {
      if (t.seen || line.find(t.text) == std::string_view::npos) continue;
      t.seen = first = true;
    }
    if (first && seen_) seen_();
  }
  // Whether a line has held `text`, one of those the watch was made with.
  bool Seen(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const Text& t : texts_) {
      if (t.text == text) return t.seen;
    }
    return false;
  }

 private:
  struct Text {
    std::string text;
    bool seen = false;
  };
  const std::function<void()> seen_;
  mutable std::mutex mutex_;
  std::vector<Text> texts_;
};

}  // namespace qxdrm::apps
