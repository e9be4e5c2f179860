/*
 * Translates a message request into flags and texts for the system's box, and the system's answer
 * back into a button value. Button sets are compared as bit masks, on the way out to choose a box
 * and on the way back to refuse a button that was not requested.
 */
#include "qx/win32/message_box.h"

#include <windows.h>

#include <bit>
#include <iterator>

#include "qx/utf8.h"

namespace qx::win32 {
namespace {

namespace button = runtime::button;

struct ButtonSet {
  unsigned flag;
  std::int32_t buttons[3];  // left to right; 0 past the last
};

// In the order tried: the first that holds every button asked for is the one shown.
constexpr ButtonSet kSets[] = {
    {MB_OK, {button::kOk}},
    {MB_YESNO, {button::kYes, button::kNo}},
    {MB_OKCANCEL, {button::kOk, button::kCancel}},
    {MB_RETRYCANCEL, {button::kRetry, button::kCancel}},
    {MB_YESNOCANCEL, {button::kYes, button::kNo, button::kCancel}},
    {MB_ABORTRETRYIGNORE, {button::kAbort, button::kRetry, button::kIgnore}},
};

std::int32_t Sum(const ButtonSet& set) {
  std::int32_t sum = 0;
  for (const std::int32_t b : set.buttons) sum |= b;
  return sum;
}

unsigned IconFlag(runtime::Icon icon) {
  switch (icon) {
    case runtime::Icon::kQuestion: return MB_ICONQUESTION;
    case runtime::Icon::kExclamation: return MB_ICONEXCLAMATION;
    case runtime::Icon::kAsterisk: return MB_ICONASTERISK;
    case runtime::Icon::kHand: return MB_ICONHAND;
    case runtime::Icon::kApplication:
    case runtime::Icon::kNone: return 0;
  }
  return 0;
}

}  // namespace

SystemBox SystemBoxFor(const runtime::MessageRequest& request) {
  const std::int32_t asked = request.buttons & ~button::kHelp;
  const ButtonSet* chosen = &kSets[0];
  for (const ButtonSet& set : kSets) {
    // With nothing asked every set would match, so zero is kept out and the OK set chosen above
    // stands.
    if ((Sum(set) & asked) == asked && asked != 0) {
      chosen = &set;
      break;
    }
  }
  SystemBox box;
  box.flags = chosen->flag | IconFlag(request.icon) | MB_SETFOREGROUND;
  // An empty request counts as exact although OK is shown; OK standing in for an unmatched set
  // does not.
  box.exact = asked == 0 || Sum(*chosen) == asked;
  if ((request.buttons & button::kHelp) != 0) box.flags |= MB_HELP;
  static constexpr unsigned kDefault[] = {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3,
                                          MB_DEFBUTTON4};
  for (std::size_t i = 0; i < std::size(chosen->buttons); ++i) {
    // Unused slots hold 0, so a default of 0 would match them and set stray default flags.
    if (request.default_button != 0 && chosen->buttons[i] == request.default_button) {
      box.flags |= kDefault[i];
    }
  }
  if (request.default_button == button::kHelp && (box.flags & MB_HELP) != 0) {
    // Help comes after the set's own buttons, so their count is its index: with Yes, No and Cancel
    // that is 3, MB_DEFBUTTON4. Counting bits works only while each button is a single bit.
    box.flags |= kDefault[std::popcount(static_cast<unsigned>(Sum(*chosen)))];
  }
  std::string text = request.text;
  // The search resumes just past the two characters put in, so in "a||b" the second bar, now at 3,
  // is found too.
  for (std::size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + 2)) {
    text.replace(at, 1, "\r\n");
  }
  box.text = qx::ToUtf8(text);
  box.caption = qx::ToUtf8(request.caption);
  return box;
}

std::int32_t AnswerFor(int system_answer, const runtime::MessageRequest& request,
                       std::int32_t unanswered) {
  std::int32_t answer = 0;
  switch (system_answer) {
    case IDOK: answer = button::kOk; break;
    case IDYES: answer = button::kYes; break;
    case IDNO: answer = button::kNo; break;
    case IDABORT: answer = button::kAbort; break;
    case IDRETRY: answer = button::kRetry; break;
    case IDIGNORE: answer = button::kIgnore; break;
    case IDCANCEL: answer = button::kCancel; break;
    case IDHELP: answer = button::kHelp; break;  // only our own box ends on Help
    default: break;
  }
  // An unknown answer, or the 0 of a failed MessageBox, leaves no bit set and so ends as
  // `unanswered`.
  return (answer & request.buttons) != 0 ? answer : unanswered;
}

}  // namespace qx::win32
