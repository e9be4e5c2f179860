// The native window of the Windows build: the menu's definition as the system's own controls,
// laid out in dialog units of its font, its colours and icons drawn, and what a person does to
// it turned into the runtime's input. Runs under Wine with or without a display.
#include <windows.h>
#include <commctrl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../GH71/watchdog.h"

#include "native_window.h"
#include "qx/win32/native_presenter.h"
#include "qx/win32/wide.h"
#include "qx/runtime/constants.h"
#include "qx/testing/drop_list_steps.h"
#include "qx/testing/reshape.h"
#include "qxdrm/window/tree_app_definition.h"

namespace {

using qx::runtime::ControlKind;
using qx::runtime::Input;
using qx::runtime::WindowSnapshot;
using qx::win32::NativeWindow;
using namespace qxdrm::window;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::AllOf;

std::wstring ThisFolder() {
  wchar_t exe[MAX_PATH];
  std::wstring path(exe, GetModuleFileNameW(nullptr, exe, MAX_PATH));
  return path.substr(0, path.find_last_of(L"\\/"));
}

struct Row {
  const char* text;
  std::int32_t level;
  std::int32_t fg = qx::runtime::kNoColour;
};

// Blue-green-red, as the rows keep them.
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kBlue = 0xFF0000;

const std::vector<Row> kRows = {
    {"Administracion", -1, kRed},  {"Modulo de Administracion", 2},
    {"Facturacion", 1, kBlue},     {"Transacciones", -2},
    {"Liquidaci\xF3n", 3},         {"Ayuda", 2},
};

// The menu's window as the runtime shows it: the stored definition with its sizes worked out.
std::shared_ptr<WindowSnapshot> MenuSnapshot() {
  auto s = std::make_shared<WindowSnapshot>();
  const qx::runtime::WindowDefinition& d = TreeAppDefinition();
  s->window_id = 3;
  s->title = "Facturacion";
  s->rect = {0, 0, d.width, d.height};
  s->definition = &d;
  s->alert_keys = {qx::runtime::key::kAltF11, qx::runtime::key::kAltF12};
  for (const qx::runtime::ControlDefinition& cd : d.controls) {
    qx::runtime::ControlSnapshot& c = s->controls.emplace_back();
    c.number = cd.number;
    c.name = std::string(cd.name);
    c.kind = cd.kind;
    c.rect = cd.rect;
    c.text = std::string(cd.text);
    c.definition = &cd;
    if (cd.number == kTab1) c.rect = {2, 4, 210, 52};
    if (cd.number == kExact) c.rect = {195, 19, 12, 10}, c.value = "0";
    c.tree = cd.number == kList1;
    if (cd.kind == ControlKind::kList || cd.kind == ControlKind::kDropList) {
      for (const Row& r : kRows) {
        qx::runtime::RowSnapshot& row = c.rows.emplace_back();
        row.text = r.text;
        row.level = cd.number == kList1 ? r.level : 1;
        row.normal_fg = r.fg;
      }
    }
  }
  qx::testing::Reshape(*s);
  return s;
}

qx::runtime::ControlSnapshot& Control(WindowSnapshot& s, std::int32_t number) {
  for (auto& c : s.controls) {
    if (c.number == number) return c;
  }
  throw std::out_of_range("no control " + std::to_string(number));
}

// A pixel-by-pixel copy of what the window draws into a bitmap of the given size.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // The pixels in [x0, x1) x [0, height) for which `is` holds.
  template <typename Predicate>
  int Count(int x0, int x1, Predicate is) const {
    int n = 0;
    for (int x = x0; x < x1; ++x) {
      for (int y = 0; y < height_; ++y) n += is(GetPixel(dc_, x, y)) ? 1 : 0;
    }
    return n;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

class NativeMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    snapshot_ = MenuSnapshot();
    window_ = std::make_unique<NativeWindow>(snapshot_, ThisFolder(),
                                             [this](std::int32_t id, Input input) {
                                               EXPECT_EQ(id, 3);
                                               posted_.push_back(std::move(input));
                                               return static_cast<std::uint64_t>(posted_.size());
                                             });
    ASSERT_NE(window_->Handle(), nullptr);
  }

  HWND Child(std::int32_t number) const { return GetDlgItem(window_->Handle(), 1000 + number); }
  // Where a control lies in the client area, in pixels.
  RECT Placed(std::int32_t number) const {
    RECT r{};
    GetWindowRect(Child(number), &r);
    MapWindowPoints(nullptr, window_->Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  qx::win32::BaseUnits Units() const {
    // The client area is the definition's 217 x 374 units, so the units can be read back.
    RECT client{};
    GetClientRect(window_->Handle(), &client);
    return {client.right * 4 / 217, client.bottom * 8 / 374};
  }
  void Update(const std::function<void(WindowSnapshot&)>& change) {
    auto next = std::make_shared<WindowSnapshot>(*snapshot_);
    change(*next);
    qx::testing::Reshape(*next);  // as the window makes every snapshot
    snapshot_ = next;
    window_->Update(snapshot_);
  }
  HTREEITEM Item(std::int32_t row) const {
    HWND tree = Child(kList1);
    HTREEITEM found = nullptr;
    // Depth first, as the rows lie.
    std::vector<HTREEITEM> stack{TreeView_GetRoot(tree)};
    std::int32_t n = 0;
    while (!stack.empty() && found == nullptr) {
      HTREEITEM item = stack.back();
      stack.pop_back();
      if (item == nullptr) continue;
      if (++n == row) found = item;
      stack.push_back(TreeView_GetNextSibling(tree, item));
      stack.push_back(TreeView_GetChild(tree, item));
    }
    return found;
  }
  bool Expanded(std::int32_t row) const {
    return (TreeView_GetItemState(Child(kList1), Item(row), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  }

  // What was posted but the focus the person gave, which the window is told of as well.
  std::vector<Input> Acting() const {
    std::vector<Input> acting;
    for (const Input& input : posted_) {
      if (input.kind != Input::Kind::kFocus) acting.push_back(input);
    }
    return acting;
  }

  std::shared_ptr<WindowSnapshot> snapshot_;
  std::unique_ptr<NativeWindow> window_;
  std::vector<Input> posted_;
};

TEST_F(NativeMenu, ControlsLieWhereTheDefinitionPutsThemInDialogUnitsOfItsFont) {
  const qx::win32::BaseUnits units = Units();
  EXPECT_GE(units.cx, 4) << "the font's average width";
  EXPECT_GE(units.cy, 10) << "the font's height";
  wchar_t title[64];
  GetWindowTextW(window_->Handle(), title, 64);
  EXPECT_STREQ(title, L"Facturacion");
  struct Case {
    std::int32_t number;
    const wchar_t* system_class;
  };
  const Case cases[] = {
      {kButton1, L"Button"}, {kList1, WC_TREEVIEWW}, {kSheet1, WC_TABCONTROLW},
      {kExact, L"Button"},   {kFind, L"Edit"},       {kList2, L"ComboBox"},
      {kButton7, L"Button"}, {kButton4, L"Button"},  {kButton8, L"Button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ASSERT_NE(Child(c.number), nullptr);
    wchar_t name[64];
    GetClassNameW(Child(c.number), name, 64);
    EXPECT_STREQ(name, c.system_class);
    const qx::runtime::Rect du = Control(*snapshot_, c.number).rect;
    const RECT r = Placed(c.number);
    // Within a pixel of the units, for the rounding of the client area's size read back.
    EXPECT_NEAR(r.left, du.x * units.cx / 4, 2);
    EXPECT_NEAR(r.top, du.y * units.cy / 8, 2);
    EXPECT_NEAR(r.right - r.left, du.width * units.cx / 4, 2);
    if (c.number != kList2) {
      EXPECT_NEAR(r.bottom - r.top, du.height * units.cy / 8, 2);
    }
  }
  // The drop-down list holds 35 rows when dropped; the entry takes 255 characters.
  // Dropped with more rows than it shows, the list shows 35 whole rows.
  Update([](WindowSnapshot& s) {
    auto& rows = Control(s, kList2).rows.Edit();
    while (rows.size() < 40) rows.push_back(rows.front());
  });
  SendMessageW(Child(kList2), CB_SHOWDROPDOWN, TRUE, 0);
  COMBOBOXINFO dropped{};
  dropped.cbSize = sizeof dropped;
  ASSERT_TRUE(GetComboBoxInfo(Child(kList2), &dropped));
  RECT shown{};
  GetClientRect(dropped.hwndList, &shown);
  const auto row_height = static_cast<LONG>(SendMessageW(Child(kList2), CB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(shown.bottom / row_height, 35) << shown.bottom << " / " << row_height;
  SendMessageW(Child(kList2), CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(SendMessageW(Child(kFind), EM_GETLIMITTEXT, 0, 0), 255);
  // The tips of the definition, the tree's from its column.
  HWND tips = nullptr;
  for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) != nullptr;) {
    // The tree keeps a tip window of its own too.
    if (GetWindow(w, GW_OWNER) == window_->Handle() && SendMessageW(w, TTM_GETTOOLCOUNT, 0, 0) == 3) {
      tips = w;
    }
  }
  ASSERT_NE(tips, nullptr) << "no tips for the controls";
  for (const auto& [number, tip] : {std::pair{kExact, L"Buscar Exactamente"}, std::pair{kFind, L"Buscar"},
                                    std::pair{kList1, L"Nombre del Procedimiento"}}) {
    wchar_t text[80] = L"";
    TOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = window_->Handle();
    info.uId = reinterpret_cast<UINT_PTR>(Child(number));
    if (number == kList1) {  // the column's tip: a tool of the tree's own, over its column
      info.hwnd = Child(kList1);
      info.uId = 1;
    }
    info.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, tip) << number;
  }
  // Over the tree's one column of 88 units, from its left edge and its whole height; not over
  // the rest of its 209 units.
  TOOLINFOW column{};
  column.cbSize = TTTOOLINFOW_V2_SIZE;
  column.hwnd = Child(kList1);
  column.uId = 1;
  ASSERT_TRUE(SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&column)));
  EXPECT_EQ(column.rect.left, 0);
  EXPECT_NEAR(column.rect.right, 88 * units.cx / 4, 1);
  EXPECT_NEAR(column.rect.bottom, Placed(kList1).bottom - Placed(kList1).top, 1);
  // The sheet lies under the controls of its tab.
  for (HWND w = GetWindow(Child(kSheet1), GW_HWNDNEXT); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    ADD_FAILURE() << "a control lies under the sheet: " << GetDlgCtrlID(w) - 1000;
  }
}

TEST_F(NativeMenu, TheBackgroundAndTheButtonsIconsAreDrawn) {
  RECT client{};
  GetClientRect(window_->Handle(), &client);
  Canvas back(8, 8);
  SendMessageW(window_->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(back.dc()), 0);
  EXPECT_EQ(back.Count(0, 8, [](COLORREF c) { return c == RGB(175, 200, 226); }), 64)
      << "the background is 0E2C8AFh";

  // Each icon is 20 pixels wide: drawn at the left of a button with text, centred without.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  struct Case {
    std::int32_t number;
    int from, to;  // where, across the button, the icon must be
  };
  const RECT b = Placed(kButton4);
  const int width = b.right - b.left, height = b.bottom - b.top;
  const Case cases[] = {{kButton8, 4, 24}, {kButton7, 4, 24}, {kButton4, width / 2 - 10, width / 2 + 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Canvas canvas(width, height);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(1000 + c.number);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = Child(c.number);
    item.hDC = canvas.dc();
    item.rcItem = {0, 0, width, height};
    SendMessageW(window_->Handle(), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    // Coloured pixels: neither the face, nor black or white, nor a grey of the frame.
    const auto coloured = [&](COLORREF p) {
      const int r = GetRValue(p), g = GetGValue(p), bl = GetBValue(p);
      return p != face && (std::abs(r - g) > 24 || std::abs(g - bl) > 24 || std::abs(r - bl) > 24);
    };
    EXPECT_GT(canvas.Count(c.from, c.to, coloured), 20) << "no icon where it belongs";
    EXPECT_EQ(canvas.Count(c.to + 2, width - 2, coloured), 0) << "colour beside the icon";
  }
}

TEST_F(NativeMenu, TheTreeHoldsTheRowsUnderTheirBranchesOpenAsTheirLevelsSay) {
  HWND tree = Child(kList1);
  EXPECT_EQ(TreeView_GetCount(tree), kRows.size());
  EXPECT_EQ(TreeView_GetParent(tree, Item(2)), Item(1));
  EXPECT_EQ(TreeView_GetParent(tree, Item(5)), Item(4));
  EXPECT_EQ(TreeView_GetParent(tree, Item(6)), Item(3));
  EXPECT_FALSE(Expanded(1));
  EXPECT_TRUE(Expanded(3));
  EXPECT_FALSE(Expanded(4));
  EXPECT_EQ(TreeView_GetSelection(tree), nullptr);

  Update([](WindowSnapshot& s) {
    auto& list = Control(s, kList1);
    list.rows.Edit()[0].level = 1;   // opened
    list.rows.Edit()[2].level = -1;  // closed
    list.selected_row = 2;
  });
  EXPECT_TRUE(Expanded(1));
  EXPECT_FALSE(Expanded(3));
  EXPECT_EQ(TreeView_GetSelection(tree), Item(2));
  EXPECT_TRUE(posted_.empty()) << "the window's own changes are no one's input";
  wchar_t text[64];
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = Item(5);
  item.pszText = text;
  item.cchTextMax = 64;
  TreeView_GetItem(tree, &item);
  EXPECT_STREQ(text, L"Liquidación");

  // The rows' own colours.
  NMTVCUSTOMDRAW draw{};
  draw.nmcd.hdr = {tree, static_cast<UINT_PTR>(1000 + kList1), static_cast<UINT>(NM_CUSTOMDRAW)};
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  for (const auto& [row, colour] : {std::pair{1, RGB(255, 0, 0)}, std::pair{3, RGB(0, 0, 255)}}) {
    draw.nmcd.lItemlParam = row;
    draw.clrText = RGB(1, 2, 3);
    SendMessageW(window_->Handle(), WM_NOTIFY, draw.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(draw.clrText, colour) << row;
  }
}

TEST_F(NativeMenu, WhatAPersonDoesBecomesTheRuntimesInput) {
  using Kind = Input::Kind;
  const auto is = [](Kind kind, std::int32_t control, std::int32_t row = 0) {
    return AllOf(Field(&Input::kind, kind), Field(&Input::control, control), Field(&Input::row, row));
  };
  SendMessageW(Child(kButton8), BM_CLICK, 0, 0);
  SendMessageW(Child(kExact), BM_CLICK, 0, 0);
  EXPECT_THAT(Acting(), ElementsAre(is(Kind::kAccept, kButton8), is(Kind::kToggle, kExact)));

  posted_.clear();
  SetWindowTextW(Child(kFind), L"Liquidación");
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_THAT(posted_[0], is(Kind::kSetText, kFind));
  EXPECT_EQ(posted_[0].text, "Liquidaci\xF3n") << "Windows-1252, as the window keeps it";

  // A branch opened and closed from the keyboard, a row chosen, Enter on it.
  posted_.clear();
  HWND tree = Child(kList1);
  SetFocus(tree);
  TreeView_SelectItem(tree, Item(1));
  for (const WPARAM key : {VK_ADD, VK_SUBTRACT, VK_DOWN}) SendMessageW(tree, WM_KEYDOWN, key, 0);
  SendMessageW(window_->Handle(), WM_COMMAND, IDOK, 0);
  EXPECT_THAT(Acting(), ElementsAre(is(Kind::kOpenBranch, kList1, 1), is(Kind::kCloseBranch, kList1, 1),
                                    is(Kind::kSelect, kList1, 3), is(Kind::kAccept, kList1)));

  // A row picked from the dropped list is chosen and accepted; the box's own change the system
  // tells once the list has closed is no second choice.
  posted_.clear();
  HWND drop = Child(kList2);
  const auto tell = [&](int code) {
    SendMessageW(window_->Handle(), WM_COMMAND, MAKEWPARAM(1000 + kList2, code), reinterpret_cast<LPARAM>(drop));
  };
  SendMessageW(drop, CB_SHOWDROPDOWN, TRUE, 0);
  SendMessageW(drop, CB_SETCURSEL, 3, 0);
  tell(CBN_SELENDOK);
  SendMessageW(drop, CB_SHOWDROPDOWN, FALSE, 0);
  tell(CBN_SELCHANGE);
  EXPECT_THAT(Acting(), ElementsAre(is(Kind::kSelect, kList2, 4), is(Kind::kAccept, kList2)));
  // On the closed box a key only moves the row, whatever the system calls it.
  posted_.clear();
  SendMessageW(drop, CB_SETCURSEL, 5, 0);
  tell(CBN_SELENDOK);
  EXPECT_THAT(Acting(), ElementsAre(is(Kind::kSelect, kList2, 6)));

  // The close box and Escape ask; the window stays until the runtime closes it.
  posted_.clear();
  SendMessageW(window_->Handle(), WM_CLOSE, 0, 0);
  SendMessageW(window_->Handle(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_THAT(posted_, ElementsAre(is(Kind::kClose, 0), is(Kind::kClose, 0)));
  EXPECT_TRUE(IsWindow(window_->Handle()));

  // Made larger by a person: the new size in dialog units.
  posted_.clear();
  RECT outer{};
  GetWindowRect(window_->Handle(), &outer);
  const qx::win32::BaseUnits units = Units();
  SetWindowPos(window_->Handle(), nullptr, 0, 0, outer.right - outer.left + 10 * units.cx,
               outer.bottom - outer.top + 5 * units.cy, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].kind, Kind::kResize);
  EXPECT_NEAR(posted_[0].width, 217 + 40, 1);
  EXPECT_NEAR(posted_[0].height, 374 + 40, 1);
}

// The drop-down list shows the menu's current entry: the tree's selection (a search moves
// it), or its own choice when that is newer; Enter on it chooses the row it shows.
TEST_F(NativeMenu, TheDropDownListShowsTheTreesSelectionOrItsOwnNewerChoice) {
  HWND drop = Child(kList2);
  for (const qx::testing::DropListStep& step : qx::testing::kDropListSteps) {
    Update([&](WindowSnapshot& s) {
      Control(s, kList1).selected_row = step.tree_row;
      Control(s, kList2).selected_row = step.list_row;
      Control(s, kList2).box_row = step.shown;  // the window's rule, followed by the runtime
    });
    EXPECT_EQ(SendMessageW(drop, CB_GETCURSEL, 0, 0) + 1, step.shown) << step.what;
  }
  EXPECT_TRUE(posted_.empty()) << "the window's own changes are no one's input";

  // Enter accepts the list: the window chooses the row its box shows.
  using Kind = Input::Kind;
  SetFocus(drop);
  SendMessageW(window_->Handle(), WM_COMMAND, IDOK, 0);
  EXPECT_THAT(Acting(), ElementsAre(Field(&Input::kind, Kind::kAccept)));
}

TEST_F(NativeMenu, HiddenAndDisabledControlsAndAHiddenWindowFollowTheSnapshot) {
  ShowWindow(window_->Handle(), SW_SHOW);
  const qx::win32::BaseUnits units = Units();
  Update([](WindowSnapshot& s) {
    Control(s, kButton1).hidden = true;
    Control(s, kFind).disabled = true;
    Control(s, kExact).value = "1";
    Control(s, kFind).value = "Conv";
    s.rect.height = 300;  // the search makes the window shorter or taller
  });
  EXPECT_FALSE(IsWindowVisible(Child(kButton1)));
  EXPECT_FALSE(IsWindowEnabled(Child(kFind)));
  EXPECT_TRUE(IsWindowEnabled(Child(kButton8)));
  EXPECT_EQ(SendMessageW(Child(kExact), BM_GETCHECK, 0, 0), BST_CHECKED);
  wchar_t text[16];
  GetWindowTextW(Child(kFind), text, 16);
  EXPECT_STREQ(text, L"Conv");
  RECT client{};
  GetClientRect(window_->Handle(), &client);
  EXPECT_NEAR(client.bottom, 300 * units.cy / 8, 2);
  EXPECT_TRUE(posted_.empty());

  Update([](WindowSnapshot& s) { s.hidden = true; });
  EXPECT_FALSE(IsWindowVisible(window_->Handle()));
  Update([](WindowSnapshot& s) { s.hidden = false; });
  EXPECT_TRUE(IsWindowVisible(window_->Handle()));
}

// Window numbers grow on each thread, not across threads: a new window of a definition opens a
// step from the one of that definition made last, whatever their numbers.
TEST(NativePresenterPlacement, ANewWindowCascadesFromTheOneMadeLastNotTheHighestNumbered) {
  // Finishes at its first look, once the windows published so far are made.
  class OneLook : public qx::win32::Session {
   public:
    void Update() override {}
    bool Finished() const override { return true; }
    bool TakeFunctionKey(int) override { return false; }
  } one_look;
  qx::win32::NativePresenter presenter(".");
  const auto open = [&](std::int32_t id, const char* title) {
    auto s = MenuSnapshot();
    s->window_id = id;
    s->title = title;
    presenter.Publish(s);
    presenter.Run(one_look);
    RECT at{};
    HWND window = FindWindowW(nullptr, qx::win32::WideFromUtf8(title).c_str());
    EXPECT_NE(window, nullptr) << title;
    GetWindowRect(window, &at);
    return at;
  };
  const RECT first = open(70, "Primera");   // a thread's first window, in a later block
  const RECT second = open(2, "Segunda");   // made after it, on a thread with lower numbers
  const RECT third = open(71, "Tercera");
  ASSERT_NE(second.left, first.left) << "the second did not cascade from the first";
  EXPECT_EQ(third.left - second.left, second.left - first.left);
  EXPECT_EQ(third.top - second.top, second.top - first.top);
}

// The run looks for snapshots only when woken: a burst of them, published from another thread as
// the runtime does, posts one wake-up, and the run's looks (its first, and that one's) draw the
// last of them.
TEST(NativePresenterWakeUp, ABurstOfSnapshotsPostsOneWakeUp) {
  gh71::testing_support::Watchdog watchdog("the run taking a burst's wake-up", std::chrono::seconds(30));
  class Counting : public qx::win32::Session {
   public:
    void Update() override { ++looks; }
    // Once every wake-up posted has been taken.
    bool Finished() const override {
      return looks > 1 && (HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) == 0;
    }
    bool TakeFunctionKey(int) override { return false; }
    int looks = 0;
  } session;
  qx::win32::NativePresenter presenter(".");
  constexpr int kBurst = 50;
  std::thread([&] {
    for (int i = 1; i <= kBurst; ++i) {
      auto s = MenuSnapshot();
      s->title = i == kBurst ? "Ultima" : "Borrador " + std::to_string(i);
      presenter.Publish(s);
    }
  }).join();
  presenter.Run(session);
  EXPECT_NE(FindWindowW(nullptr, L"Ultima"), nullptr);
  EXPECT_EQ(session.looks, 2) << "the burst's wake-ups were not one";
}

// Nothing but the wake-up brings the run to a snapshot published while it waits: were it lost,
// the run would wait for ever (the watchdog ends it).
TEST(NativePresenterWakeUp, ASnapshotPublishedWhileTheRunWaitsIsDrawn) {
  gh71::testing_support::Watchdog watchdog("the run drawing a snapshot published while it waits",
                                           std::chrono::seconds(30));
  qx::win32::NativePresenter presenter(".");
  class Waiting : public qx::win32::Session {
   public:
    explicit Waiting(qx::win32::NativePresenter& presenter) : presenter_(presenter) {}
    ~Waiting() override {
      if (publisher_.joinable()) publisher_.join();
    }
    void Update() override {}
    // Asked first once the run has looked: from then on the run waits for messages.
    bool Finished() const override {
      if (!publisher_.joinable()) {
        publisher_ = std::thread([this] {
          for (int round = 1; round <= 20; ++round) {
            auto s = MenuSnapshot();
            s->title = round == 20 ? "Desde otro hilo" : "Ronda " + std::to_string(round);
            presenter_.Publish(s);
          }
        });
      }
      return FindWindowW(nullptr, L"Desde otro hilo") != nullptr;
    }
    bool TakeFunctionKey(int) override { return false; }

   private:
    qx::win32::NativePresenter& presenter_;
    mutable std::thread publisher_;
  } session(presenter);
  presenter.Run(session);
  EXPECT_NE(FindWindowW(nullptr, L"Desde otro hilo"), nullptr);
}

}  // namespace

namespace {

// A search makes the tree as tall as the window with its title bar (the window's 7C05h less
// the tree's y less 1): the tree is cut at the client area, its frame and scroll bar in view.
TEST_F(NativeMenu, ATreeTallerThanTheClientAreaIsCutAtItsBottom) {
  ShowWindow(window_->Handle(), SW_SHOW);
  Update([](WindowSnapshot& s) { Control(s, kList1).rect.height = 374 + 13 - 71 - 1; });
  RECT client{};
  GetClientRect(window_->Handle(), &client);
  const RECT tree = Placed(kList1);
  EXPECT_LE(tree.bottom, client.bottom);
  EXPECT_GT(tree.bottom, client.bottom - 4) << "down to the client area's bottom";
}

// The keys go where the window has its focus: the native focus follows each snapshot, once
// the window has taken a focus the person gave (told to it as input), and the window never
// keeps it itself.
TEST_F(NativeMenu, TheNativeFocusIsWhereTheWindowHasIt) {
  ShowWindow(window_->Handle(), SW_SHOW);
  SetForegroundWindow(window_->Handle());
  SetActiveWindow(window_->Handle());
  struct Step {
    const char* what;
    std::int32_t focus;     // the snapshot's
    bool taken;             // the snapshot took the person's last input
    std::int32_t expected;  // the control with the native focus after it
  };
  SetFocus(Child(kButton8));  // the person's click, say
  ASSERT_FALSE(posted_.empty());
  EXPECT_EQ(posted_.back().kind, Input::Kind::kFocus);
  EXPECT_EQ(posted_.back().control, kButton8);
  const std::uint64_t given = posted_.size();
  const Step steps[] = {
      {"a snapshot made before the window took it", kList1, false, kButton8},
      {"the window took it", kButton8, true, kButton8},
      {"the window moves its focus itself (a drop-down pick selects in the tree)", kList1, true, kList1},
      {"and again, to the entry", kFind, true, kFind},
  };
  for (const Step& step : steps) {
    Update([&](WindowSnapshot& s) {
      s.focus = step.focus;
      s.input_taken = step.taken ? given : given - 1;
    });
    EXPECT_EQ(GetFocus(), Child(step.expected)) << step.what;
  }
  // Activated again (after a procedure's window closed), the focus goes to the window's.
  SetFocus(nullptr);
  SendMessageW(window_->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), Child(kFind));
  // Held by a later window of its thread, it takes nothing.
  Update([](WindowSnapshot& s) { s.held = true; });
  EXPECT_FALSE(IsWindowEnabled(window_->Handle()));
  EXPECT_FALSE(IsWindowEnabled(Child(kList1)));
  Update([](WindowSnapshot& s) { s.held = false; });
  EXPECT_TRUE(IsWindowEnabled(window_->Handle()));
}

}  // namespace

namespace {

// A search hit inside closed branches shows with its path open, as the window shapes it: the
// first click on the [-] of the hit's root closes it (the window is told at once, nothing
// swallowed), and once the window moved the selection up to it the tree shows that row
// selected, the one Enter runs.
TEST_F(NativeMenu, TheSignOfAHitsOpenPathClosesItAtTheFirstClick) {
  Update([](WindowSnapshot& s) {
    auto& list = Control(s, kList1);
    list.rows.Edit()[2].level = -1;  // "Facturacion", closed in the list
    list.rows.Edit()[3].level = -2;  // "Transacciones" too
    list.selected_row = list.revealed_row = 5;  // "Liquidación", the search's hit
  });
  EXPECT_TRUE(Expanded(3)) << "on the hit's path";
  EXPECT_TRUE(Expanded(4)) << "on the hit's path";
  EXPECT_EQ(TreeView_GetSelection(Child(kList1)), Item(5));
  posted_.clear();
  // A click on its [-]: the tree's own button, found where the tree says it is.
  HWND tree = Child(kList1);
  RECT text{};
  ASSERT_TRUE(TreeView_GetItemRect(tree, Item(3), &text, TRUE));
  TVHITTESTINFO hit{};
  hit.pt = {text.left, (text.top + text.bottom) / 2};
  for (; hit.pt.x > 0; --hit.pt.x) {
    hit.flags = 0;
    SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if ((hit.flags & TVHT_ONITEMBUTTON) != 0) break;
  }
  ASSERT_NE(hit.flags & TVHT_ONITEMBUTTON, 0u) << "no [-] beside the row";
  SendMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.pt.x, hit.pt.y));
  SendMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(hit.pt.x, hit.pt.y));
  ASSERT_FALSE(Acting().empty());
  EXPECT_EQ(Acting().front().kind, Input::Kind::kCloseBranch);
  EXPECT_EQ(Acting().front().row, 3);
  // The window closed it and moved the selection up to it, as its rule is.
  Update([](WindowSnapshot& s) {
    auto& list = Control(s, kList1);
    list.selected_row = 3;
    list.revealed_row = 0;
  });
  EXPECT_FALSE(Expanded(3));
  EXPECT_EQ(TreeView_GetSelection(Child(kList1)), Item(3)) << "the row Enter runs";
}

}  // namespace
