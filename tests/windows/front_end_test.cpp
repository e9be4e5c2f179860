// The native front end's pure parts: dialog units, where windows open, the system's message
// boxes, the tree's shape and the keys.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "qx/runtime/constants.h"
#include "qx/win32/dialog_units.h"
#include "qx/win32/keys.h"
#include "qx/win32/message_box.h"
#include "qx/win32/placement.h"
#include "qx/testing/reshape.h"
#include "qx/win32/tree_rows.h"

namespace {

using namespace qx::win32;
namespace button = qx::runtime::button;
using qx::runtime::Icon;

// Both conversions round to the nearest whole number, halves up, so the cases are picked to land
// on fractions: truncating instead would fail the test.
TEST(DialogUnits, ScaleByAQuarterOfTheWidthAndAnEighthOfTheHeight) {
  // "MS Sans Serif" 8 at 96 dots an inch: 52 letters 312 pixels wide, 13 high.
  const BaseUnits units = BaseUnitsFor(312, 13);
  // 312 pixels over 52 letters is 6 a letter; the height is taken as it is.
  EXPECT_EQ(units.cx, 6);
  EXPECT_EQ(units.cy, 13);
  struct Case {
    qx::runtime::Rect du;
    PixelRect px;
  };
  // x and width are scaled by 6/4, y and height by 13/8. In the first case 217 * 6 / 4 = 325.5
  // gives 326 and 374 * 13 / 8 = 607.75 gives 608; in the second 71 * 13 / 8 = 115.375 gives 115.
  const Case cases[] = {
      {{0, 0, 217, 374}, {0, 0, 326, 608}},
      {{3, 71, 209, 298}, {5, 115, 314, 484}},
      {{148, 36, 57, 17}, {222, 59, 86, 28}},
  };
  for (const Case& c : cases) EXPECT_EQ(ToPixels(c.du, units), c.px) << c.du.x << "," << c.du.y;
  // The way back has to undo the rounding: 326 * 4 / 6 = 217.33 and 608 * 8 / 13 = 374.15 return
  // to the units the first case started from.
  const qx::runtime::Rect back = ToDialogUnits(326, 608, units);
  EXPECT_EQ(back.width, 217);
  EXPECT_EQ(back.height, 374);
}

TEST(Placement, DefinedThenCascadedThenCentredOnTheOwnerThenOnTheWorkArea) {
  // The work area of the tests' 640 x 720 desktop; windows of 334 x 635 (the menu) and 300 x
  // 150 (a procedure's); a cascade step of 26.
  const PixelRect work{0, 0, 640, 720};
  // Where the first menu opens: (640 - 334) / 2 = 153 across, and (720 - 635) / 2 = 42.5 cut to 42
  // down. Later cases use it as owner and as the window to cascade from.
  const PixelRect menu{153, 42, 334, 635};
  struct Case {
    const char* what;
    std::int32_t width, height;
    // An empty optional passes the choice on to the next rule, in the order defined, cascade,
    // owner, work area. Of a defined position just x and y count: its size is 0 x 0 in the cases,
    // and the window keeps its own.
    std::optional<PixelRect> defined, cascade_from, owner;
    PixelRect placed;
  };
  // A cascade from (179, 68) would reach 94 + 635 = 729, past 720, and one from x = 300 would
  // reach 326 + 334 = 660, past 640: both go back to the centre of the work area, not of the
  // owner. Centring on the owner at the edge gives x = 500 + (100 - 300) / 2 = 400, pulled back to
  // 640 - 300 = 340, while y = 555 already fits. For the oversized window the left and top edges
  // win over the right and bottom ones, hence (0, 0).
  const Case cases[] = {
      {"the first menu, centred on the work area", 334, 635, {}, {}, {}, {153, 42, 334, 635}},
      {"the definition's own position", 300, 150, PixelRect{30, 40, 0, 0}, menu, menu, {30, 40, 300, 150}},
      {"the next menu, a step from the last", 334, 635, {}, menu, menu, {179, 68, 334, 635}},
      {"a cascade past the bottom starts again where the first opened", 334, 635, {},
       PixelRect{179, 68, 334, 635}, {}, {153, 42, 334, 635}},
      {"so does one past the right edge, beside its owner", 334, 300, {},
       PixelRect{300, 68, 334, 300}, PixelRect{300, 68, 334, 300}, {153, 210, 334, 300}},
      {"a procedure's window, centred on its menu", 300, 150, {}, {}, menu, {170, 284, 300, 150}},
      {"centred on an owner at the edge, kept inside", 300, 150, {}, {}, PixelRect{500, 600, 100, 60},
       {340, 555, 300, 150}},
      {"a defined position off the area, brought in", 300, 150, PixelRect{600, -20, 0, 0}, {}, {},
       {340, 0, 300, 150}},
      {"larger than the work area, its corner shows", 700, 800, {}, {}, {}, {0, 0, 700, 800}},
  };
  for (const Case& c : cases) {
    Placing placing;
    placing.width = c.width;
    placing.height = c.height;
    placing.work = work;
    placing.defined = c.defined;
    placing.cascade_from = c.cascade_from;
    placing.owner = c.owner;
    placing.step = 26;
    EXPECT_EQ(PlaceWindow(placing), c.placed) << c.what;
  }
}

TEST(MessageBoxes, TheSmallestSystemSetHoldingTheButtonsWithItsDefaultAndIcon) {
  struct Case {
    std::int32_t buttons;
    // The button's own value, not its position; 0 asks for no particular default and expects no
    // MB_DEFBUTTON flag.
    std::int32_t default_button;
    Icon icon;
    unsigned flags;
    // False where the system set has a button too many (Yes and Cancel bring a No) or no set holds
    // them all (Yes with Retry, which falls back to MB_OK).
    bool exact = true;  // else the box is our own
  };
  // The MB_DEFBUTTON number is the default's place in the system's row of buttons: No is second in
  // MB_YESNO, Ignore third in MB_ABORTRETRYIGNORE, and Help comes second, after OK.
  const Case cases[] = {
      {button::kYes + button::kNo, button::kNo, Icon::kQuestion, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION},
      {button::kYes + button::kNo, button::kYes, Icon::kQuestion, MB_YESNO | MB_DEFBUTTON1 | MB_ICONQUESTION},
      {button::kOk, 0, Icon::kExclamation, MB_OK | MB_ICONEXCLAMATION},
      {button::kOk + button::kCancel, button::kCancel, Icon::kHand, MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONHAND},
      {button::kYes + button::kCancel, 0, Icon::kNone, MB_YESNOCANCEL, false},
      {button::kRetry + button::kCancel, button::kCancel, Icon::kAsterisk, MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_ICONASTERISK},
      {button::kAbort + button::kRetry + button::kIgnore, button::kIgnore, Icon::kNone, MB_ABORTRETRYIGNORE | MB_DEFBUTTON3},
      {button::kNo + button::kCancel, 0, Icon::kNone, MB_YESNOCANCEL, false},
      {button::kYes + button::kRetry, 0, Icon::kNone, MB_OK, false},
      {button::kOk + button::kHelp, button::kHelp, Icon::kNone, MB_OK | MB_HELP | MB_DEFBUTTON2},
  };
  for (const Case& c : cases) {
    qx::runtime::MessageRequest request;
    request.buttons = c.buttons;
    request.default_button = c.default_button;
    request.icon = c.icon;
    // MB_SETFOREGROUND is expected on every box, so it is added here and not repeated in the
    // cases.
    EXPECT_EQ(SystemBoxFor(request).flags, c.flags | MB_SETFOREGROUND) << c.buttons;
    EXPECT_EQ(SystemBoxFor(request).exact, c.exact) << c.buttons;
  }
  qx::runtime::MessageRequest request;
  // The bar is a line break and comes out as CR LF; the single-byte accented letters come out in
  // the encoding of this source's literals. The literal is split after \xBF because the C of
  // "Continuar" is a hex digit and would be read as part of the escape.
  request.text = "Se encontr\xF3 una opci\xF3n|\xBF" "Continuar?";
  request.caption = "B\xFAsqueda";
  EXPECT_EQ(SystemBoxFor(request).text, "Se encontró una opción\r\n¿Continuar?");
  EXPECT_EQ(SystemBoxFor(request).caption, "Búsqueda");
  // Escape on a box without Cancel gives IDCANCEL; No on the Yes-No-Cancel box shown for Yes
  // and Cancel was not asked for: both are the request's unanswered value.
  struct Answer {
    int system;
    std::int32_t asked;
    std::int32_t runtime;
  };
  const std::int32_t yes_no = button::kYes + button::kNo;
  // A mask with the low eight bits set, so that an answer tested with it is not turned down as a
  // button nobody asked for.
  const std::int32_t all = 255;
  for (const Answer a : {Answer{IDOK, all, button::kOk}, Answer{IDYES, yes_no, button::kYes},
                         Answer{IDNO, yes_no, button::kNo}, Answer{IDCANCEL, all, button::kCancel},
                         Answer{IDABORT, all, button::kAbort}, Answer{IDRETRY, all, button::kRetry},
                         Answer{IDIGNORE, all, button::kIgnore}, Answer{0, all, -1},
                         Answer{IDNO, button::kYes + button::kCancel, -1},
                         Answer{IDCANCEL, yes_no, -1}}) {
    request.buttons = a.asked;
    // -1 stands for the unanswered value, handed in by the caller; a system result of 0, which
    // MessageBox gives when it fails, maps to it too.
    EXPECT_EQ(AnswerFor(a.system, request, -1), a.runtime) << a.system << " for " << a.asked;
  }
}

TEST(TreeRows, EachRowHangsUnderTheNearestShallowerRowAboveOpenAsTheWindowShapesIt) {
  struct Case {
    // The size of a level is the row's depth and a negative sign marks it closed.
    std::vector<std::int32_t> levels;
    std::int32_t revealed;  // the row a search selected inside closed branches, 0 for none
    // Parents are row numbers counted from 1, with 0 for a row at the top. In the first case row
    // 6, at depth 2, passes over rows 5 (depth 3) and 4 (depth 2) and hangs under row 3 (depth 1).
    std::vector<std::int32_t> parents;
    std::vector<bool> branches;
    // A row without children is never expected expanded, even when its level is positive.
    std::vector<bool> expanded;
  };
  const Case cases[] = {
      {{-1, 2, 1, -2, 3, 2}, 0, {0, 1, 0, 3, 4, 3}, {true, false, true, true, false, false},
       {false, false, true, false, false, false}},
      {{1, 1, 1}, 0, {0, 0, 0}, {false, false, false}, {false, false, false}},
      // A row two levels deeper than the one above hangs under it all the same.
      {{1, 3, 2, -4}, 0, {0, 1, 1, 3}, {true, false, true, false}, {true, false, true, false}},
      // The path to a hit shows open whatever the levels say.
      {{-1, -2, 3, 1}, 3, {0, 1, 2, 0}, {true, true, false, false}, {true, true, false, false}},
  };
  for (const Case& c : cases) {
    qx::runtime::ControlSnapshot list;
    list.kind = qx::runtime::ControlKind::kList;
    list.tree = true;
    list.revealed_row = c.revealed;
    for (const std::int32_t level : c.levels) {
      qx::runtime::RowSnapshot row;
      row.level = level;
      list.rows.push_back(row);
    }
    // Done after the rows and revealed_row are all set, so that the finished list is what gets
    // shaped before TreeRows reads it.
    qx::testing::Reshape(list);
    const std::vector<TreeRow> tree = TreeRows(list);
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      EXPECT_EQ(tree[i].parent, c.parents[i]) << "row " << i + 1;
      EXPECT_EQ(tree[i].has_children, c.branches[i]) << "row " << i + 1;
      EXPECT_EQ(tree[i].expanded, c.expanded[i]) << "row " << i + 1;
    }
  }
}

TEST(Keys, AltAddsFourHundredHexToTheVirtualKey) {
  // The second argument is Alt: VK_F11 is 7Ah, so with Alt the code is 47Ah.
  EXPECT_EQ(KeyCode(VK_F11, true, false, false), qx::runtime::key::kAltF11);
  EXPECT_EQ(KeyCode(VK_F12, true, false, false), qx::runtime::key::kAltF12);
  EXPECT_EQ(KeyCode(VK_RETURN, false, false, false), qx::runtime::key::kEnter);
  // A further modifier beside Alt makes it a different key, one without a code: 0.
  EXPECT_EQ(KeyCode(VK_F11, true, true, false), 0);
  // The number counts from VK_F1, so F5 is 74h - 70h + 1 = 5. With Alt held, or for a key outside
  // the function keys, the result is 0, which keeps Alt+F11 and its like for KeyCode.
  EXPECT_EQ(FunctionKey(VK_F5, false, false, false), 5);
  EXPECT_EQ(FunctionKey(VK_F10, false, false, false), 10);
  EXPECT_EQ(FunctionKey(VK_F5, true, false, false), 0);
  EXPECT_EQ(FunctionKey('A', false, false, false), 0);
}

}  // namespace
