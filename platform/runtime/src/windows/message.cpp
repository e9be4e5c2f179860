/*
 * Puts a question to the person through the current presenter and returns the answer on the
 * calling thread. Windows marked for publishing go out first, then the request is handed over;
 * with no presenter set, the answer is worked out here from the buttons. With journalling on, one
 * line with the question and its answer is recorded once the answer is known.
 */
#include "qx/runtime/message.h"

#include <string>

#include "journal/journal_text.h"
#include "presenter_slot.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"
#include "window_registry.h"
#include "window_state.h"

namespace qx::runtime {
namespace {

std::string_view IconName(Icon icon) {
  switch (icon) {
    case Icon::kNone: return "none";
    case Icon::kApplication: return "application";
    case Icon::kQuestion: return "question";
    case Icon::kExclamation: return "exclamation";
    case Icon::kAsterisk: return "asterisk";
    case Icon::kHand: return "hand";
  }
  return "unknown";
}

// With nobody to ask: the default button, or the lowest of the set when none is named.
std::int32_t UnseenAnswer(std::int32_t buttons, std::int32_t default_button) {
  if (default_button != 0) return default_button;
  const auto set = static_cast<std::uint32_t>(buttons);
  // Keeps the lowest set bit: for 0110, ~set + 1 ends in 1010, and the two share only 0010.
  // Unsigned arithmetic keeps this defined when the top bit is set.
  return set == 0 ? button::kOk : static_cast<std::int32_t>(set & (~set + 1));
}

}  // namespace

std::int32_t Message(std::string_view text, std::string_view caption, Icon icon,
                     std::int32_t buttons, std::int32_t default_button, std::int32_t style) {
  MessageRequest request;
  request.window_id = OpenWindowOfThisThread();
  request.thread = ThreadNumber();
  request.text = std::string(text);
  request.caption = std::string(caption);
  request.icon = icon;
  request.buttons = buttons;
  request.default_button = default_button;
  request.style = style;

  std::int32_t answer = 0;
  {
    PublishPending();  // the question shows over the windows as they are now
    // Held only to the end of this block: a SetPresenter on another thread waits for the answer,
    // but not for the journal.
    PresenterUse presenter;
    answer = presenter ? presenter->Ask(request) : UnseenAnswer(buttons, default_button);
  }
  if (journal::Enabled()) {
    journal::Record("message text=\"" + JournalText(text) + "\" caption=\"" +
                    JournalText(caption) + "\" icon=" + std::string(IconName(icon)) +
                    " buttons=" + std::to_string(buttons) +
                    " default=" + std::to_string(default_button) +
                    " style=" + std::to_string(style) + " answer=" + std::to_string(answer));
  }
  return answer;
}

}  // namespace qx::runtime
