/*
 * Shows a modal message box for a request's set of buttons and returns the system's id of the one
 * that ended it. The entry point picks the choices from a fixed table and starts an empty dialog;
 * its WM_INITDIALOG measures the text, makes the controls and sizes the window. State is shared in
 * one Box on the entry point's stack, reached through DWLP_USER, which works because the call
 * blocks until the dialog has ended.
 */
#include "question_box.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "qx/win32/wide.h"

namespace qx::win32 {
namespace {

namespace button = runtime::button;

struct Choice {
  std::int32_t button;
  int id;               // the system's answer for it, as MessageBox would give
  int string_id;        // its text in the system's language (MB_GetString), where there is one
  const wchar_t* text;  // else this
};

// Left to right, in the order the system's own boxes put them.
constexpr Choice kChoices[] = {
    {button::kOk, IDOK, 0, L"OK"},           {button::kYes, IDYES, 5, L"&Yes"},
    {button::kNo, IDNO, 6, L"&No"},          {button::kAbort, IDABORT, 2, L"&Abort"},
    {button::kRetry, IDRETRY, 3, L"&Retry"}, {button::kIgnore, IDIGNORE, 4, L"&Ignore"},
    {button::kCancel, IDCANCEL, 1, L"Cancel"}, {button::kHelp, IDHELP, 8, L"Help"},
};

// Asks the system for its own translated label and falls back to the English text of the table,
// both when the function is not there and when it returns null.
std::wstring ButtonText(const Choice& choice) {
  using GetString = LPCWSTR(WINAPI*)(UINT);
  // Looked up by name at run time, once, so that the program still loads where user32 does not
  // export it.
  static const auto get_string = reinterpret_cast<GetString>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "MB_GetString")));
  if (get_string != nullptr) {
    if (const wchar_t* text = get_string(static_cast<UINT>(choice.string_id))) return text;
  }
  return choice.text;
}

LPCWSTR IconOf(runtime::Icon icon) {
  switch (icon) {
    case runtime::Icon::kQuestion: return IDI_QUESTION;
    case runtime::Icon::kExclamation: return IDI_EXCLAMATION;
    case runtime::Icon::kAsterisk: return IDI_ASTERISK;
    case runtime::Icon::kHand: return IDI_HAND;
    case runtime::Icon::kApplication: return IDI_APPLICATION;
    case runtime::Icon::kNone: return nullptr;
  }
  return nullptr;
}

// The request and the system texts are borrowed and must outlive the dialog; the font is made by
// Build and deleted on WM_DESTROY.
struct Box {
  const runtime::MessageRequest* request;
  const SystemBox* system;
  std::vector<Choice> choices;
  HFONT font = nullptr;
  bool cancels = false;  // Escape and the close box answer: there is a Cancel (or only OK)
};

// Lays the box out as the system's own: the icon at the top left, the text beside it, the
// buttons in a row under both, right-aligned, the box centred on its owner (or the screen).
void Build(HWND dialog, Box& box) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  box.font = CreateFontIndirectW(&metrics.lfMessageFont);
  SetWindowTextW(dialog, WideFromUtf8(box.system->caption).c_str());

  HDC dc = GetDC(dialog);
  // Measuring needs the font the controls will get, or the text would not fit them.
  const HGDIOBJ old = SelectObject(dc, box.font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int unit = std::max<int>(tm.tmHeight, 8);  // everything scales with the font
  const int margin = unit;
  const int icon_size = GetSystemMetrics(SM_CXICON);
  RECT work{0, 0, 640, 480};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const std::wstring text = WideFromUtf8(box.system->text);
  // Three fifths of the work area is the width to wrap at; DT_CALCRECT draws nothing and sets the
  // rectangle to the size needed. DT_NOPREFIX keeps an & as text, matching the label's
  // SS_NOPREFIX.
  RECT text_rect{0, 0, (work.right - work.left) * 3 / 5, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_rect,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  // Every button gets the width of the widest label plus padding, and at least five units: 80
  // pixels for a font 16 high.
  int button_width = unit * 5;
  for (const Choice& c : box.choices) {
    const std::wstring label = ButtonText(c);
    SIZE size{};
    GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size);
    button_width = std::max<int>(button_width, size.cx + unit * 2);
  }
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);

  const LPCWSTR icon_name = IconOf(box.request->icon);
  const int icon_room = icon_name != nullptr ? icon_size + margin : 0;
  const int text_width = text_rect.right - text_rect.left;
  const int text_height = std::max<int>(text_rect.bottom - text_rect.top, icon_name ? icon_size : 0);
  const int button_height = unit * 7 / 4;
  const int gap = unit / 2;
  // The last button has no gap after it: two buttons 80 wide with gaps of 8 take 2 * 88 - 8 = 168.
  const int row_width = static_cast<int>(box.choices.size()) * (button_width + gap) - gap;
  const int client_width = std::max(icon_room + text_width, row_width) + 2 * margin;
  const int client_height = margin + text_height + margin + button_height + margin;

  if (icon_name != nullptr) {
    HWND icon = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin,
                                margin, icon_size, icon_size, dialog, nullptr, instance, nullptr);
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon_name)), 0);
  }
  // Text lower than the icon is centred beside it: with a margin of 16, a 32 pixel icon and one
  // line of 16, it starts at 24. Taller text starts at the margin.
  const int text_top = margin + (text_height - (text_rect.bottom - text_rect.top)) / 2;
  HWND label = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                               margin + icon_room, text_top, text_width,
                               text_rect.bottom - text_rect.top, dialog, nullptr, instance, nullptr);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);

  int x = client_width - margin - row_width;
  const int y = client_height - margin - button_height;
  HWND focus = nullptr;
  for (const Choice& c : box.choices) {
    const bool is_default = c.button == box.request->default_button;
    HWND b = CreateWindowExW(0, L"BUTTON", ButtonText(c).c_str(),
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                                 (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                             x, y, button_width, button_height, dialog,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
    // The first button holds the focus unless a later one is the default, so a default that is not
    // among the choices still leaves a button focused.
    if (is_default || focus == nullptr) focus = b;
    // The style alone just draws the button as default; this tells the dialog which id Enter
    // stands for.
    if (is_default) SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(c.id), 0);
    x += button_width + gap;
  }

  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
  RECT outer{0, 0, client_width, client_height};
  AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  RECT around = work;
  HWND owner = GetWindow(dialog, GW_OWNER);
  // A hidden or missing owner leaves the work area as the place to centre on.
  if (owner != nullptr && IsWindowVisible(owner) != FALSE) GetWindowRect(owner, &around);
  // The inner max keeps the upper bound from falling below the lower, which std::clamp requires; a
  // box wider than the work area then starts at its left edge. On a work area from 0 to 1920, a
  // box 400 wide goes no further right than 1520.
  const int left = std::clamp<int>((around.left + around.right - width) / 2, work.left,
                                   std::max<int>(work.left, work.right - width));
  const int top = std::clamp<int>((around.top + around.bottom - height) / 2, work.top,
                                  std::max<int>(work.top, work.bottom - height));
  SetWindowPos(dialog, HWND_TOP, left, top, width, height, 0);
  if (!box.cancels) EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  SetFocus(focus);
  MessageBeep(box.system->flags & MB_ICONMASK);  // the system box's sound for its icon
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  // Null until WM_INITDIALOG has stored the pointer, so messages that come earlier must not use
  // it; WM_INITDIALOG itself reads it from its parameter.
  Box* box = reinterpret_cast<Box*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, l);
      Build(dialog, *reinterpret_cast<Box*>(l));
      SetForegroundWindow(dialog);
      return FALSE;  // the focus is set
    case WM_COMMAND: {
      const int id = LOWORD(w);
      if (box == nullptr) return FALSE;
      // Escape and the close box come as IDCANCEL: an answer only where the box has Cancel.
      if (id == IDCANCEL && !box->cancels) return TRUE;
      if (id == IDCANCEL && (box->request->buttons & button::kCancel) == 0) {
        EndDialog(dialog, IDOK);  // a lone OK: Escape is OK, as in the system's box
        return TRUE;
      }
      // An id that belongs to none of the shown buttons is swallowed, and the box stays open.
      const bool ours = std::any_of(box->choices.begin(), box->choices.end(),
                                    [id](const Choice& c) { return c.id == id; });
      if (ours) EndDialog(dialog, id);
      return TRUE;
    }
    case WM_DESTROY:
      if (box != nullptr && box->font != nullptr) DeleteObject(box->font);
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

int QuestionBox(HWND owner, const runtime::MessageRequest& request, const SystemBox& system) {
  Box box{&request, &system, {}};
  for (const Choice& c : kChoices) {
    if ((request.buttons & c.button) != 0) box.choices.push_back(c);
  }
  // Yes and Cancel can be cancelled, and so can OK alone; Yes and No cannot, so there a person has
  // to pick.
  box.cancels = (request.buttons & button::kCancel) != 0 || request.buttons == button::kOk;
  // An empty template: the controls are made and laid out once the text has been measured.
  struct alignas(DWORD) Template {
    DLGTEMPLATE dialog;
    // These must follow the header directly: three zero words mean no menu, the standard dialog
    // class and no title. The system also expects the template on a DWORD boundary.
    WORD menu, window_class, title;
  } empty{};
  empty.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFOREGROUND;
  empty.dialog.dwExtendedStyle = WS_EX_DLGMODALFRAME;
  const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &empty.dialog, owner,
                                                 &Procedure, reinterpret_cast<LPARAM>(&box));
  // The system reports failure as 0 or -1, and both become 0; the button ids are all positive.
  return answer > 0 ? static_cast<int>(answer) : 0;
}

}  // namespace qx::win32
