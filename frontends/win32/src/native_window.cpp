#include "native_window.h"

#include <commctrl.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "qx/runtime/presenter.h"
#include "qx/win32/placement.h"
#include "qx/win32/tree_rows.h"
#include "qx/win32/wide.h"
#include "status_window.h"
#include "window_class.h"

namespace qx::win32 {
namespace {

using runtime::ControlKind;
using runtime::Input;

constexpr wchar_t kClassName[] = L"QxRuntimeWindow";
// Control ids start past IDOK and IDCANCEL, which the dialog keys send.
constexpr int kFirstId = 1000;
// Measured as one string in Create to get the font's average letter width; its 52 letters must
// match the count given there.
constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kFrame = 2;  // the push button's own edge
constexpr int kIconGap = 2;

// Keeps the low 24 bits, the blue, green and red bytes of a COLORREF, so 0x00FF0000 is pure blue.
// The mask makes a colour of whatever number it gets (-1 would become white), so callers test for
// kNoColour first.
COLORREF Colour(std::int32_t bgr) { return static_cast<COLORREF>(bgr) & 0xFFFFFF; }

// A row of 0 means that the input concerns no row, since rows are counted from 1.
Input Make(Input::Kind kind, std::int32_t control, std::int32_t row = 0) {
  Input input;
  input.kind = kind;
  input.control = control;
  input.row = row;
  return input;
}

std::wstring TextOf(HWND hwnd) {
  // One more character than the text, because GetWindowTextW also writes a terminator. The resize
  // that follows cuts the string to the count really copied, so an empty or failed read gives an
  // empty string.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The length an entry's picture allows: "s255" is 255 characters; 0 for no limit.
int PictureLength(std::string_view picture) {
  // For "s255" the first digit is at index 1, and from_chars reads from there up to the first
  // character that is not a digit. A number too large for an int leaves the length at 0, which
  // again means no limit.
  const std::size_t digits = picture.find_first_of("0123456789");
  int length = 0;
  if (digits == std::string_view::npos) return 0;
  std::from_chars(picture.data() + digits, picture.data() + picture.size(), length);
  return length;
}

// A list's column tip, Q'...' in its format ("88L(2)*ITQ'Nombre del Procedimiento'").
std::string_view ColumnTip(std::string_view format) {
  // In the example above Q' is found at index 9, so the tip starts at 11 and runs to the next
  // quote. The first tip in the format is the one taken, and a missing closing quote gives no tip.
  // The result is a view into the format, valid while that text lives.
  const std::size_t at = format.find("Q'");
  if (at == std::string_view::npos) return {};
  const std::size_t end = format.find('\'', at + 2);
  return end == std::string_view::npos ? std::string_view{} : format.substr(at + 2, end - at - 2);
}

// A list's first column's width in dialog units, the number its format opens with ("88L...").
int ColumnWidth(std::string_view format) {
  int width = 0;
  std::from_chars(format.data(), format.data() + format.size(), width);
  return width;
}

constexpr UINT_PTR kColumnTool = 1;  // a list's column tip, a tool of the list's own

// A sheet's page in the window's colour, as the controls on it are: the system's tab
// control paints its page grey, and the page's inside is painted over after it.
LRESULT CALLBACK SheetProcedure(HWND sheet, UINT message, WPARAM w, LPARAM l, UINT_PTR /*id*/,
                                DWORD_PTR brush) {
  if (message == WM_NCDESTROY) RemoveWindowSubclass(sheet, &SheetProcedure, 0);
  const LRESULT result = DefSubclassProc(sheet, message, w, l);
  if (message == WM_PAINT) {
    RECT page{};
    GetClientRect(sheet, &page);
    SendMessageW(sheet, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    InflateRect(&page, 1, 1);  // up to the page's edge, which stays the system's
    HDC dc = GetDC(sheet);
    FillRect(dc, &page, reinterpret_cast<HBRUSH>(brush));
    ReleaseDC(sheet, dc);
  }
  return result;
}

// Changes the edges Windows reports, in screen pixels, into a position and size. A null or
// vanished window gives nullopt, which tells the placing that there is no such neighbour.
std::optional<PixelRect> RectOf(HWND window) {
  RECT r{};
  if (window == nullptr || !GetWindowRect(window, &r)) return std::nullopt;
  return PixelRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Where the window goes, on the screen of the window it opens beside (the first screen when
// none).
PixelRect Placed(int width, int height, std::optional<PixelRect> defined, Beside beside) {
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  HWND on = beside.cascade_from != nullptr ? beside.cascade_from : beside.owner;
  GetMonitorInfoW(MonitorFromWindow(on, MONITOR_DEFAULTTOPRIMARY), &screen);
  RECT work = screen.rcWork;
  // The host's status window lies along the bottom of the work area: no window opens over its
  // caption.
  for (HWND status = FindWindowExW(nullptr, nullptr, kStatusClass, nullptr); status != nullptr;
       status = FindWindowExW(nullptr, status, kStatusClass, nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(status, &process);
    RECT r{};
    if (process == GetCurrentProcessId() && IsWindowVisible(status) && GetWindowRect(status, &r) &&
        r.top > work.top && r.top < work.bottom && r.bottom >= work.bottom) {
      work.bottom = r.top;
    }
  }
  Placing placing;
  placing.width = width;
  placing.height = height;
  placing.work = {work.left, work.top, work.right - work.left, work.bottom - work.top};
  placing.defined = defined;
  placing.cascade_from = RectOf(beside.cascade_from);
  placing.owner = RectOf(beside.owner);
  placing.step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYSIZEFRAME);
  return PlaceWindow(placing);
}

}  // namespace

// The tooltip window is made at the first tip that has text and then shared by the controls. It is
// owned by window_, so Windows destroys it along with that window and the destructor has no handle
// to release.
void NativeWindow::AddTip(HWND control, std::string_view tip) {
  if (tip.empty()) return;
  if (tips_ == nullptr) {
    tips_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (tips_ == nullptr) return;
  }
  std::wstring text = WideFrom1252(tip);
  TOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every version of the common controls
  // The tool is named by its control's handle rather than by a rectangle, so it follows the
  // control when Apply moves it. Subclassing lets the tooltip see the control's mouse messages
  // without the message loop relaying them.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = window_;
  info.uId = reinterpret_cast<UINT_PTR>(control);
  info.lpszText = text.data();
  SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

// A list's column tip shows over its column only: a tool of the list's own, as wide as the
// column, as tall as the list (kept so by Apply).
void NativeWindow::AddColumnTip(Control& control, std::string_view tip, int column_units) {
  if (tip.empty() || column_units <= 0) return;
  AddTip(control.hwnd, tip);  // makes the tips' window; this tool is replaced below
  TOOLINFOW whole{};
  whole.cbSize = TTTOOLINFOW_V2_SIZE;
  whole.hwnd = window_;
  whole.uId = reinterpret_cast<UINT_PTR>(control.hwnd);
  SendMessageW(tips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&whole));
  std::wstring text = WideFrom1252(tip);
  TOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.uFlags = TTF_SUBCLASS;
  info.hwnd = control.hwnd;
  info.uId = kColumnTool;
  info.rect = {0, 0, ToPixels({0, 0, column_units, 0}, units_).width, 0};
  info.lpszText = text.data();
  SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  control.column_tip = true;
}

NativeWindow::NativeWindow(Snapshot first, std::wstring icons, Poster post, Beside beside)
    : snapshot_(std::move(first)), icons_(std::move(icons)), post_(std::move(post)) {
  // The class must be registered before Create asks for a window of it. The common control classes
  // named here are the ones Create uses for trees and sheets.
  RegisterWindowClass({kClassName, &NativeWindow::Procedure, nullptr,
                       ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES});
  Create(beside);
}

NativeWindow::~NativeWindow() {
  if (window_ != nullptr) {
    // Cutting the link first sends the messages that arrive during DestroyWindow to DefWindowProcW
    // instead of to an object that is being taken down.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  // Fonts, icons and brushes go after DestroyWindow, which also destroys the child controls, so
  // none is deleted while a control still uses it. A control without its own font holds null here
  // and borrows font_, which is deleted once below.
  for (auto& [number, control] : controls_) {
    if (control.icon != nullptr) DestroyIcon(control.icon);
    if (control.font != nullptr) DeleteObject(control.font);
  }
  for (auto& [colour, brush] : brushes_) DeleteObject(brush);
  if (background_ != nullptr) DeleteObject(background_);
  if (font_ != nullptr) DeleteObject(font_);
}

HFONT NativeWindow::MakeFont(const runtime::Font& font) const {
  HDC screen = GetDC(nullptr);
  // A point is 1/72 inch: 8 points at 96 pixels per inch is 10.67, rounded to 11. The minus sign
  // asks for that height of the characters themselves, without the internal leading. The caller
  // owns the font returned.
  const int height = -MulDiv(font.points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  return CreateFontW(height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, WideFrom1252(font.face).c_str());
}

// Brushes are made once per colour and kept until the destructor. The WM_CTLCOLOR answers need
// this, as Windows paints with the brush after Handle has returned and does not delete it.
HBRUSH NativeWindow::Brush(std::int32_t colour) {
  auto [at, made] = brushes_.try_emplace(colour, nullptr);
  if (made) at->second = CreateSolidBrush(Colour(colour));
  return at->second;
}

void NativeWindow::Create(Beside beside) {
  const runtime::WindowDefinition& definition = *snapshot_->definition;
  font_ = MakeFont(definition.font);
  // The font as the system chose it ("MS Sans Serif" or its substitute) sets the units.
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font_);
  SIZE extent{};
  GetTextExtentPoint32W(screen, kLetters, 52, &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  units_ = BaseUnitsFor(extent.cx, metrics.tmHeight);
  background_ = CreateSolidBrush(definition.background != runtime::kNoColour
                                     ? Colour(definition.background)
                                     : GetSysColor(COLOR_BTNFACE));

  const DWORD style = definition.resizable
                          ? WS_OVERLAPPEDWINDOW
                          : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  const PixelRect client = ToPixels(snapshot_->rect, units_);
  RECT outer{0, 0, client.width, client.height};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  const bool defined = definition.x.has_value() && definition.y.has_value();
  const PixelRect placed = Placed(outer.right - outer.left, outer.bottom - outer.top,
                                  defined ? std::optional<PixelRect>(client) : std::nullopt, beside);
  CreateWindowExW(0, kClassName, WideFrom1252(snapshot_->title).c_str(), style | WS_CLIPCHILDREN,
                  placed.x, placed.y, placed.width, placed.height, nullptr, nullptr,
                  GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) return;

  std::vector<HWND> sheets;
  for (const runtime::ControlSnapshot& c : snapshot_->controls) {
    Control control;
    control.kind = c.kind;
    const wchar_t* kind = L"BUTTON";
    DWORD own = WS_TABSTOP;
    switch (c.kind) {
      case ControlKind::kButton: own |= BS_OWNERDRAW | BS_NOTIFY; break;
      case ControlKind::kCheck: own |= BS_CHECKBOX | BS_NOTIFY; break;
      case ControlKind::kEntry:
        kind = L"EDIT";
        own |= ES_AUTOHSCROLL | WS_BORDER;
        break;
      case ControlKind::kList:
        if (c.tree) {
          kind = WC_TREEVIEWW;
          own |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER;
        } else {
          kind = L"LISTBOX";
          own |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER;
        }
        break;
      case ControlKind::kDropList:
        kind = L"COMBOBOX";
        own |= CBS_DROPDOWNLIST | WS_VSCROLL;
        break;
      case ControlKind::kSheet:
        kind = WC_TABCONTROLW;
        own = 0;
        break;
      case ControlKind::kTab: {
        // A tab is a page of its sheet's control, not a window of its own.
        const auto sheet = controls_.find(c.definition != nullptr ? c.definition->parent : 0);
        if (sheet != controls_.end()) {
          std::wstring text = WideFrom1252(c.text);
          TCITEMW item{};
          item.mask = TCIF_TEXT;
          item.pszText = text.data();
          const int at = static_cast<int>(SendMessageW(sheet->second.hwnd, TCM_GETITEMCOUNT, 0, 0));
          SendMessageW(sheet->second.hwnd, TCM_INSERTITEMW, static_cast<WPARAM>(at),
                       reinterpret_cast<LPARAM>(&item));
        }
        controls_.emplace(c.number, control);
        continue;
      }
    }
    control.hwnd = CreateWindowExW(0, kind, L"", WS_CHILD | WS_CLIPSIBLINGS | own, 0, 0, 0, 0,
                                   window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + c.number)),
                                   GetModuleHandleW(nullptr), nullptr);
    if (control.hwnd == nullptr) continue;
    const runtime::ControlDefinition* d = c.definition;
    if (d != nullptr && d->font) control.font = MakeFont(*d->font);
    SendMessageW(control.hwnd, WM_SETFONT,
                 reinterpret_cast<WPARAM>(control.font != nullptr ? control.font : font_), FALSE);
    if (d != nullptr && !d->icon.empty()) {
      const std::wstring path = icons_ + L"\\" + WideFrom1252(d->icon);
      control.icon = static_cast<HICON>(
          LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    }
    if (c.kind == ControlKind::kList && c.tree && d != nullptr &&
        d->background != runtime::kNoColour) {
      SendMessageW(control.hwnd, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(Colour(d->background)));
    }
    if (c.kind == ControlKind::kEntry && d != nullptr) {
      SendMessageW(control.hwnd, EM_LIMITTEXT, static_cast<WPARAM>(PictureLength(d->picture)), 0);
    }
    if (c.kind == ControlKind::kDropList) {
      // Wider rows than the control scroll in a list as wide as its column.
      const int column = ColumnWidth(d != nullptr ? d->list_format : "");
      if (column > 0) {
        SendMessageW(control.hwnd, CB_SETDROPPEDWIDTH,
                     static_cast<WPARAM>(ToPixels({0, 0, column, 0}, units_).width), 0);
      }
    }
    if (c.kind == ControlKind::kSheet) {
      sheets.push_back(control.hwnd);
      SetWindowSubclass(control.hwnd, &SheetProcedure, 0, reinterpret_cast<DWORD_PTR>(background_));
    }
    if (d != nullptr && !d->tip.empty()) {
      AddTip(control.hwnd, d->tip);
    } else if (d != nullptr) {
      AddColumnTip(control, ColumnTip(d->list_format), ColumnWidth(d->list_format));
    }
    controls_.emplace(c.number, control);
  }
  // A sheet lies under the controls on its tabs.
  for (HWND sheet : sheets) {
    SetWindowPos(sheet, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  Update(snapshot_);
}

// IsChild reaches down through every level, so the parts inside a control belong to the window
// too. A message for no window has a null hwnd and belongs to none.
bool NativeWindow::Owns(HWND hwnd) const {
  return hwnd != nullptr && window_ != nullptr && (hwnd == window_ || IsChild(window_, hwnd));
}

void NativeWindow::Update(Snapshot snapshot) {
  snapshot_ = std::move(snapshot);
  if (window_ == nullptr) return;
  applying_ = true;
  const std::wstring title = WideFrom1252(snapshot_->title);
  if (TextOf(window_) != title) SetWindowTextW(window_, title.c_str());
  FitClientArea();
  for (const runtime::ControlSnapshot& c : snapshot_->controls) {
    const auto found = controls_.find(c.number);
    if (found != controls_.end() && found->second.hwnd != nullptr) Apply(c, found->second);
  }
  // A window a later one of its thread holds takes nothing, and looks it.
  EnableWindow(window_, snapshot_->held ? FALSE : TRUE);
  if (snapshot_->hidden == shown_) {
    shown_ = !snapshot_->hidden;
    ShowWindow(window_, shown_ ? SW_SHOW : SW_HIDE);
    if (shown_) SetForegroundWindow(window_);
  }
  FollowFocus();
  applying_ = false;
}

void NativeWindow::FollowFocus() {
  // A focus the person gave and the window has not taken yet stays where the person put it.
  if (!shown_ || snapshot_->held || snapshot_->input_taken < focus_posted_) return;
  if (GetActiveWindow() != window_) return;  // the system gives it back on activation
  const auto found = controls_.find(snapshot_->focus);
  if (found == controls_.end() || found->second.hwnd == nullptr) return;
  HWND now = GetFocus();
  if (now == found->second.hwnd || IsChild(found->second.hwnd, now)) return;
  const bool was = applying_;
  applying_ = true;
  SetFocus(found->second.hwnd);
  applying_ = was;
}

void NativeWindow::Focused(const runtime::ControlSnapshot& c) {
  if (applying_ || c.number == snapshot_->focus) return;
  Input input = Make(Input::Kind::kFocus, c.number);
  const std::uint64_t number = post_(snapshot_->window_id, std::move(input));
  if (number != 0) focus_posted_ = number;
}

// The window's size is the runtime's to set too (the search makes it taller).
void NativeWindow::FitClientArea() {
  RECT client{};
  GetClientRect(window_, &client);
  // Compared in dialog units, as a pixel size need not match a whole unit exactly; a window
  // already at the wanted size in units is left as it is. A minimised window has no useful client
  // area and is skipped.
  const runtime::Rect now = ToDialogUnits(client.right, client.bottom, units_);
  if (IsIconic(window_) || (now.width == snapshot_->rect.width && now.height == snapshot_->rect.height)) return;
  const PixelRect wanted = ToPixels(snapshot_->rect, units_);
  RECT outer{0, 0, wanted.width, wanted.height};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE, 0);
  SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void NativeWindow::Apply(const runtime::ControlSnapshot& c, Control& control) {
  HWND hwnd = control.hwnd;
  // Inside the client area, as the system would cut it, so that its own frame and scroll bar
  // show: a search makes the tree as tall as the window with its title bar.
  runtime::Rect inside = c.rect;
  if (c.kind != ControlKind::kDropList) {
    const runtime::Rect& client = snapshot_->rect;
    const auto cut = [](std::int32_t size, std::int64_t room) {
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, std::max<std::int64_t>(room, 0)));
    };
    inside.width = cut(inside.width, std::int64_t{client.width} - inside.x);
    inside.height = cut(inside.height, std::int64_t{client.height} - inside.y);
  }
  if (!control.placed || control.rect != inside) {
    control.placed = true;
    control.rect = inside;
    PixelRect px = ToPixels(inside, units_);
    if (c.kind == ControlKind::kDropList && c.definition != nullptr) {
      // The height given is the dropped list's: the closed box (as tall as its font makes it,
      // not the definition's height), its rows and the list's border.
      const int row = static_cast<int>(SendMessageW(hwnd, CB_GETITEMHEIGHT, 0, 0));
      MoveWindow(hwnd, px.x, px.y, px.width, px.height, FALSE);  // the box takes its own height
      RECT closed{};
      GetWindowRect(hwnd, &closed);
      const int wanted = std::max(c.definition->drop_rows, 1) * std::max(row, 1) +
                         2 * GetSystemMetrics(SM_CYBORDER);
      px.height = static_cast<int>(closed.bottom - closed.top) + wanted;
    }
    MoveWindow(hwnd, px.x, px.y, px.width, px.height, TRUE);
    if (control.column_tip) {
      TOOLINFOW info{};
      info.cbSize = TTTOOLINFOW_V2_SIZE;
      info.hwnd = hwnd;
      info.uId = kColumnTool;
      if (SendMessageW(tips_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)) != 0) {
        info.rect.bottom = px.height;
        SendMessageW(tips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
      }
    }
  }
  ShowWindow(hwnd, c.hidden ? SW_HIDE : SW_SHOWNA);
  EnableWindow(hwnd, c.disabled || snapshot_->held ? FALSE : TRUE);
  switch (c.kind) {
    case ControlKind::kButton:
    case ControlKind::kCheck:
      if (control.text != c.text) {
        control.text = c.text;
        SetWindowTextW(hwnd, WideFrom1252(c.text).c_str());
      }
      if (c.kind == ControlKind::kCheck && c.definition != nullptr) {
        const bool checked = c.value == c.definition->true_value;
        SendMessageW(hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      break;
    case ControlKind::kEntry:
      if (CodePage1252From(TextOf(hwnd)) != c.value) {
        SetWindowTextW(hwnd, WideFrom1252(c.value).c_str());
      }
      break;
    case ControlKind::kList:
      if (c.tree) {
        FillTree(c, control);
      } else {
        FillList(c, control, c.selected_row);
      }
      break;
    case ControlKind::kDropList:
      FillList(c, control, c.box_row);
      break;
    case ControlKind::kSheet:
    case ControlKind::kTab:
      break;
  }
}

void NativeWindow::FillTree(const runtime::ControlSnapshot& c, Control& control) {
  HWND tree = control.hwnd;
  std::string key;
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    key += c.rows[i].text + '\x01' + std::to_string(c.Shape(static_cast<std::int32_t>(i + 1)).depth) + '\x02';
  }
  const std::vector<TreeRow> shape = TreeRows(c);
  // Refilled, or its branches opened and closed one by one (Alt+E opens them all), the tree
  // is drawn once, when it is done, not blank or half-done in between.
  SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
  if (key != control.rows_key) {
    control.rows_key = std::move(key);
    SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    control.items.assign(c.rows.size(), nullptr);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      std::wstring text = WideFrom1252(c.rows[i].text);
      while (!text.empty() && text.back() == L' ') text.pop_back();
      TVINSERTSTRUCTW insert{};
      insert.hParent = shape[i].parent == 0 ? TVI_ROOT
                                            : control.items[static_cast<std::size_t>(shape[i].parent) - 1];
      insert.hInsertAfter = TVI_LAST;
      insert.item.mask = TVIF_TEXT | TVIF_PARAM;
      insert.item.pszText = text.data();
      insert.item.lParam = static_cast<LPARAM>(i + 1);
      control.items[i] = reinterpret_cast<HTREEITEM>(
          SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    }
  }
  // Opening a branch makes the control scroll to show it; where the rows stood is kept, and
  // then the selection is brought into view.
  const auto first = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
  bool opened = false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (!shape[i].has_children || control.items[i] == nullptr) continue;
    const auto state = static_cast<UINT>(SendMessageW(
        tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(control.items[i]), TVIS_EXPANDED));
    if (((state & TVIS_EXPANDED) != 0) != shape[i].expanded) {
      SendMessageW(tree, TVM_EXPAND, shape[i].expanded ? TVE_EXPAND : TVE_COLLAPSE,
                   reinterpret_cast<LPARAM>(control.items[i]));
      opened = true;
    }
  }
  HTREEITEM selected = c.selected_row >= 1 && static_cast<std::size_t>(c.selected_row) <= control.items.size()
                           ? control.items[static_cast<std::size_t>(c.selected_row) - 1]
                           : nullptr;
  if (reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)) != selected) {
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected));
  }
  if (opened && first != nullptr) {
    SendMessageW(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(first));
  }
  if (opened && selected != nullptr) {
    SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(selected));
  }
  SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
  // Drawn over what was there, without erasing it first; the rows' colours may have changed.
  RedrawWindow(tree, nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_FRAME);
}

void NativeWindow::FillList(const runtime::ControlSnapshot& c, Control& control,
                            std::int32_t shown_row) {
  const bool drop = c.kind == ControlKind::kDropList;
  HWND list = control.hwnd;
  std::string key;
  // Texts alone decide whether the list is refilled; a change of selection leaves its contents as
  // they are.
  for (const runtime::RowSnapshot& row : c.rows) key += row.text + '\x01';
  if (key != control.rows_key) {
    control.rows_key = std::move(key);
    SendMessageW(list, drop ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    for (const runtime::RowSnapshot& row : c.rows) {
      std::wstring text = WideFrom1252(row.text);
      while (!text.empty() && text.back() == L' ') text.pop_back();
      // Neither list has a sorting style, so entries keep the order of the rows and index 0 stays
      // row 1.
      SendMessageW(list, drop ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  // A dropped list is the person's to move in until it closes.
  if (drop && SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != 0) return;
  const WPARAM index = static_cast<WPARAM>(shown_row - 1);  // -1 selects nothing
  // Row 3 is index 2. The two messages answer -1 when nothing is selected, which equals row 0 less
  // one, so an empty selection is not set again.
  if (SendMessageW(list, drop ? CB_GETCURSEL : LB_GETCURSEL, 0, 0) != static_cast<LRESULT>(shown_row - 1)) {
    SendMessageW(list, drop ? CB_SETCURSEL : LB_SETCURSEL, index, 0);
  }
}

void NativeWindow::Post(Input input) { post_(snapshot_->window_id, std::move(input)); }

// Finds the control by its own window or one inside it, so the focus on an inner part counts for
// the whole control. Null, or a window that belongs to no control here, gives nullptr.
const runtime::ControlSnapshot* NativeWindow::ControlOf(HWND hwnd) const {
  for (const auto& [number, control] : controls_) {
    if (control.hwnd != nullptr && (control.hwnd == hwnd || IsChild(control.hwnd, hwnd))) {
      return snapshot_->Control(number);
    }
  }
  return nullptr;
}

void NativeWindow::AcceptFocused() {
  const runtime::ControlSnapshot* c = ControlOf(GetFocus());
  if (c == nullptr || c->kind == ControlKind::kCheck) return;
  // On a drop-down list the window chooses the row its box shows.
  Post(Make(Input::Kind::kAccept, c->number));
}

LRESULT CALLBACK NativeWindow::Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  // WM_NCCREATE carries the pointer given to CreateWindowExW. Messages that come before it, and
  // those after the destructor has cleared the link, find null and get the default treatment.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<NativeWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    self->window_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self != nullptr ? self->Handle(message, w, l) : DefWindowProcW(hwnd, message, w, l);
}

LRESULT NativeWindow::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(window_, &client);
      FillRect(reinterpret_cast<HDC>(w), &client, background_);
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      const runtime::ControlSnapshot* c = ControlOf(reinterpret_cast<HWND>(l));
      const std::int32_t own = c != nullptr && c->definition != nullptr ? c->definition->background
                                                                       : runtime::kNoColour;
      HDC dc = reinterpret_cast<HDC>(w);
      if (own != runtime::kNoColour) {
        SetBkColor(dc, Colour(own));
        return reinterpret_cast<LRESULT>(Brush(own));
      }
      if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) {
        LOGBRUSH brush{};
        GetObjectW(background_, sizeof brush, &brush);
        SetBkColor(dc, brush.lbColor);
        return reinterpret_cast<LRESULT>(background_);
      }
      break;
    }
    case WM_DRAWITEM:
      DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(w);
      const int code = HIWORD(w);
      if (id == IDOK) {
        AcceptFocused();
        return 0;
      }
      if (id == IDCANCEL) {
        Post(Make(Input::Kind::kClose, 0));
        return 0;
      }
      const runtime::ControlSnapshot* c = snapshot_->Control(id - kFirstId);
      if (c == nullptr || applying_) break;
      HWND from = reinterpret_cast<HWND>(l);
      if (code == BN_SETFOCUS || code == EN_SETFOCUS || code == CBN_SETFOCUS || code == LBN_SETFOCUS) {
        // Each kind of control says it took the focus with a code of its own.
        const bool focus = (c->kind == ControlKind::kButton || c->kind == ControlKind::kCheck)
                               ? code == BN_SETFOCUS
                           : c->kind == ControlKind::kEntry    ? code == EN_SETFOCUS
                           : c->kind == ControlKind::kDropList ? code == CBN_SETFOCUS
                           : c->kind == ControlKind::kList     ? code == LBN_SETFOCUS
                                                               : false;
        if (focus) {
          Focused(*c);
          return 0;
        }
      }
      switch (c->kind) {
        case ControlKind::kButton:
          if (code == BN_CLICKED) Post(Make(Input::Kind::kAccept, c->number));
          break;
        case ControlKind::kCheck:
          if (code == BN_CLICKED) Post(Make(Input::Kind::kToggle, c->number));
          break;
        case ControlKind::kEntry:
          if (code == EN_CHANGE) {
            Input input = Make(Input::Kind::kSetText, c->number);
            input.text = CodePage1252From(TextOf(from));
            Post(std::move(input));
          }
          break;
        case ControlKind::kList:  // a plain list; trees speak through WM_NOTIFY
          if (code == LBN_SELCHANGE) {
            Post(Make(Input::Kind::kSelect, c->number,
                      static_cast<std::int32_t>(SendMessageW(from, LB_GETCURSEL, 0, 0)) + 1));
          } else if (code == LBN_DBLCLK) {
            Post(Make(Input::Kind::kAccept, c->number));
          }
          break;
        case ControlKind::kDropList: {
          const auto row = static_cast<std::int32_t>(SendMessageW(from, CB_GETCURSEL, 0, 0)) + 1;
          // A row picked from the dropped list is accepted; a key on the closed box only moves
          // (the system may call that a pick too), as at the terminal, where Enter chooses.
          // The system may also tell a pick's change once the list has closed: posted, it
          // would take the focus back from the tree the pick gave it to.
          const bool dropped = SendMessageW(from, CB_GETDROPPEDSTATE, 0, 0) != 0;
          if (code == CBN_SELENDOK && dropped) {
            picked_list_ = c->number;
            picked_row_ = row;
            Post(Make(Input::Kind::kSelect, c->number, row));
            Post(Make(Input::Kind::kAccept, c->number));
          } else if ((code == CBN_SELCHANGE || code == CBN_SELENDOK) && !dropped) {
            const bool echo = picked_list_ == c->number && picked_row_ == row;
            picked_list_ = picked_row_ = 0;
            if (!echo) Post(Make(Input::Kind::kSelect, c->number, row));
          }
          break;
        }
        case ControlKind::kSheet:
        case ControlKind::kTab:
          break;
      }
      return 0;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(l);
      const runtime::ControlSnapshot* c = snapshot_->Control(static_cast<std::int32_t>(header->idFrom) - kFirstId);
      if (c != nullptr && c->kind == ControlKind::kList && c->tree) return TreeNotice(*c, header);
      break;
    }
    case WM_ACTIVATE:
      // Activated (opened, back from a procedure's window, shown again): the keys go to the
      // control the window has the focus on, not to the window itself.
      if (LOWORD(w) != WA_INACTIVE && HIWORD(w) == 0) {
        const auto found = controls_.find(snapshot_->focus);
        if (found != controls_.end() && found->second.hwnd != nullptr && IsWindowEnabled(found->second.hwnd)) {
          const bool was = applying_;
          applying_ = true;
          SetFocus(found->second.hwnd);
          applying_ = was;
          return 0;
        }
      }
      break;
    case WM_SIZE:
      if (!applying_ && w != SIZE_MINIMIZED) {
        const runtime::Rect size = ToDialogUnits(LOWORD(l), HIWORD(l), units_);
        if (size.width != snapshot_->rect.width || size.height != snapshot_->rect.height) {
          Input input = Make(Input::Kind::kResize, 0);
          input.width = size.width;
          input.height = size.height;
          Post(std::move(input));
        }
      }
      return 0;
    case WM_CLOSE:
      Post(Make(Input::Kind::kClose, 0));  // the runtime decides; Closed takes it away
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

LRESULT NativeWindow::TreeNotice(const runtime::ControlSnapshot& c, NMHDR* header) {
  switch (header->code) {
    case NM_SETFOCUS:
      Focused(c);
      return 0;
    case TVN_SELCHANGEDW: {
      const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
      if (!applying_ && change->action != TVC_UNKNOWN && change->itemNew.hItem != nullptr) {
        Post(Make(Input::Kind::kSelect, c.number, static_cast<std::int32_t>(change->itemNew.lParam)));
      }
      return 0;
    }
    case TVN_ITEMEXPANDINGW: {
      const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
      if (!applying_) {
        const auto row = static_cast<std::int32_t>(change->itemNew.lParam);
        if (change->action == TVE_EXPAND) Post(Make(Input::Kind::kOpenBranch, c.number, row));
        if (change->action == TVE_COLLAPSE) Post(Make(Input::Kind::kCloseBranch, c.number, row));
      }
      return FALSE;
    }
    case NM_DBLCLK: {
      // A double-click on a row accepts it; the menu, not the control, decides what opens.
      TVHITTESTINFO hit{};
      const DWORD at = GetMessagePos();
      hit.pt = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
      ScreenToClient(header->hwndFrom, &hit.pt);
      SendMessageW(header->hwndFrom, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      if (hit.hItem != nullptr && (hit.flags & TVHT_ONITEM) != 0) {
        Post(Make(Input::Kind::kAccept, c.number));
        return TRUE;
      }
      return FALSE;
    }
    case NM_CUSTOMDRAW: {
      auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
      if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
      const auto row = static_cast<std::size_t>(draw->nmcd.lItemlParam);
      if (row < 1 || row > c.rows.size()) return CDRF_DODEFAULT;
      const runtime::RowSnapshot& r = c.rows[row - 1];
      const bool selected = (draw->nmcd.uItemState & CDIS_SELECTED) != 0;
      const std::int32_t fg = selected ? r.selected_fg : r.normal_fg;
      const std::int32_t bg = selected ? r.selected_bg : r.normal_bg;
      // The row's own colours, the selected ones in place of the system's highlight.
      if (selected && (fg != runtime::kNoColour || bg != runtime::kNoColour)) {
        draw->nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED);
      }
      if (fg != runtime::kNoColour) draw->clrText = Colour(fg);
      if (bg != runtime::kNoColour) draw->clrTextBk = Colour(bg);
      return CDRF_DODEFAULT;
    }
    default:
      return 0;
  }
}

// A push button with its icon at the left and its text beside it; an icon alone is centred.
void NativeWindow::DrawButton(const DRAWITEMSTRUCT& item) {
  HICON icon = nullptr;
  // The icon is kept with the control, not in the draw request, so it is looked up by window
  // handle.
  for (const auto& [number, control] : controls_) {
    if (control.hwnd == item.hwndItem) icon = control.icon;
  }
  RECT area = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  DrawFrameControl(item.hDC, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  InflateRect(&area, -kFrame, -kFrame);
  // A pressed button shifts its contents by one pixel right and down, following the sunken frame.
  if (pushed) OffsetRect(&area, 1, 1);
  const std::wstring text = TextOf(item.hwndItem);
  if (icon != nullptr) {
    ICONINFO info{};
    BITMAP bitmap{};
    // GetIconInfo makes new bitmaps that belong to the caller, so both are deleted below;
    // otherwise each repaint would leak them.
    GetIconInfo(icon, &info);
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    const int width = bitmap.bmWidth;
    // An icon without a colour bitmap keeps two masks, one above the other, in a single bitmap: 32
    // by 64 for an icon 32 high.
    const int height = info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2;
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    // An icon alone is centred: in an area from 2 to 52, one 20 wide starts at 17.
    const int x = text.empty() ? (area.left + area.right - width) / 2 : area.left + kIconGap;
    DrawIconEx(item.hDC, x, (area.top + area.bottom - height) / 2, icon, width, height, 0,
               nullptr, DI_NORMAL);
    area.left = x + width;
  }
  if (!text.empty()) {
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor((item.itemState & ODS_DISABLED) != 0 ? COLOR_GRAYTEXT
                                                                           : COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(item.hDC, font_);
    // Centred beside the icon when it fits, else from the icon on, ending in "..." where the
    // button's 57 units run out (an icon of 20 pixels leaves too little for "Contraer Todo"
    // in "MS Sans Serif" 8), so the cut shows for what it is.
    RECT needed = area;
    // DT_CALCRECT measures without drawing and alters the rectangle it is given, hence the copy.
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &needed,
              DT_SINGLELINE | DT_CALCRECT);
    const bool fits = needed.right - needed.left <= area.right - area.left;
    RECT text_area = area;
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &text_area,
              DT_SINGLELINE | DT_VCENTER | (fits ? DT_CENTER : DT_LEFT | DT_END_ELLIPSIS));
    SelectObject(item.hDC, old);
  }
  if ((item.itemState & ODS_FOCUS) != 0) {
    // Taken from the whole button rather than from area, which has been shifted and narrowed by
    // now, so the focus mark surrounds icon and text together.
    RECT focus = item.rcItem;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(item.hDC, &focus);
  }
}

}  // namespace qx::win32
