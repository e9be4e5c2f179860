// The front end's own message box, for the buttons the system's has no box for: the menu's
// security question shows exactly Yes and Cancel, Cancel the default, with the exclamation
// icon, and a person's keys answer it as they would the system's box.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../GH71/watchdog.h"
#include "qx/runtime/constants.h"
#include "question_box.h"

namespace {

namespace button = qx::runtime::button;
using gh71::testing_support::Watchdog;

constexpr wchar_t kCaption[] = L"QXDRM VERSION 1.0";

qx::runtime::MessageRequest SecurityQuestion() {
  qx::runtime::MessageRequest request;
  request.text = "Define Seguridad en Qxdrm| para el Procedimiento :| ? Qxdrm:TreeApp";
  request.caption = "QXDRM VERSION 1.0";
  request.icon = qx::runtime::Icon::kExclamation;
  request.buttons = button::kYes + button::kCancel;
  request.default_button = button::kCancel;
  request.style = 2;
  return request;
}

struct Child {
  std::wstring window_class;
  std::wstring text;
  LONG_PTR style;
  RECT rect;
};

std::vector<Child> Children(HWND dialog) {
  std::vector<Child> children;
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM out) -> BOOL {
        wchar_t name[64] = {}, text[256] = {};
        GetClassNameW(child, name, 64);
        GetWindowTextW(child, text, 256);
        RECT rect{};
        GetWindowRect(child, &rect);
        reinterpret_cast<std::vector<Child>*>(out)->push_back(
            {name, text, GetWindowLongPtrW(child, GWL_STYLE), rect});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

// The box, asked on a thread of its own as the runtime's presenter asks it, and found on screen.
class OpenBox {
 public:
  OpenBox() : request_(SecurityQuestion()), system_(qx::win32::SystemBoxFor(request_)) {
    answer_ = std::async(std::launch::async,
                         [this] { return qx::win32::QuestionBox(nullptr, request_, system_); });
    while ((dialog_ = FindWindowW(L"#32770", kCaption)) == nullptr || !IsWindowVisible(dialog_)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the watchdog bounds it
    }
  }
  HWND Dialog() const { return dialog_; }
  int Answer() { return answer_.get(); }

 private:
  qx::runtime::MessageRequest request_;
  qx::win32::SystemBox system_;
  std::future<int> answer_;
  HWND dialog_ = nullptr;
};

// Keys as a person gives them: the system's input queue, to the window in front.
void Press(std::vector<WORD> keys) {
  std::vector<INPUT> inputs;
  for (const WORD vk : keys) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = vk;
    INPUT up = down;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(down);
    inputs.push_back(up);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

TEST(QuestionBox, TheSecurityQuestionShowsYesAndCancelOnlyWithCancelTheDefault) {
  const qx::runtime::MessageRequest request = SecurityQuestion();
  EXPECT_FALSE(qx::win32::SystemBoxFor(request).exact) << "the system's box would add No";
  Watchdog watchdog("the question box", std::chrono::seconds(30));
  OpenBox box;
  std::vector<Child> buttons;
  bool icon = false;
  std::wstring text;
  for (const Child& c : Children(box.Dialog())) {
    if (c.window_class == L"Button") buttons.push_back(c);
    if (c.window_class == L"Static" && (c.style & SS_TYPEMASK) == SS_ICON) icon = true;
    if (c.window_class == L"Static" && (c.style & SS_TYPEMASK) != SS_ICON) text = c.text;
  }
  std::sort(buttons.begin(), buttons.end(),
            [](const Child& a, const Child& b) { return a.rect.left < b.rect.left; });
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].text, L"&Yes");
  EXPECT_EQ(buttons[1].text, L"Cancel");
  EXPECT_EQ(buttons[1].style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(LOWORD(SendMessageW(box.Dialog(), DM_GETDEFID, 0, 0)), IDCANCEL);
  EXPECT_TRUE(icon);
  EXPECT_EQ(text, L"Define Seguridad en Qxdrm\r\n para el Procedimiento :\r\n ? Qxdrm:TreeApp");
  Press({VK_RETURN});  // the default
  EXPECT_EQ(box.Answer(), IDCANCEL);
}

TEST(QuestionBox, KeysAnswerItAsTheSystemsBox) {
  struct Case {
    std::vector<WORD> keys;
    int answer;
  };
  const Case cases[] = {
      {{VK_ESCAPE}, IDCANCEL},
      {{VK_TAB, VK_RETURN}, IDYES},  // Tab from Cancel round to Yes
      {{'Y'}, IDYES},                // its mnemonic
  };
  for (const Case& c : cases) {
    Watchdog watchdog("the question box", std::chrono::seconds(30));
    OpenBox box;
    SetForegroundWindow(box.Dialog());
    Press(c.keys);
    EXPECT_EQ(box.Answer(), c.answer) << c.keys.size() << " keys, first " << c.keys[0];
  }
}

}  // namespace
