/*
 * Builds a window's snapshot by hand from constant definitions. TestWindow walks kControls once,
 * turns each definition into a control snapshot that points back to it, gives both lists the same
 * rows, and lets Reshape derive the rest last. ControlOf then finds a control for a test to alter,
 * after which Reshape must run again.
 */
#include "test_window.h"

#include "qx/testing/reshape.h"

#include <stdexcept>

namespace qx::terminal::testing {
namespace {

using runtime::ControlDefinition;
using runtime::ControlKind;

constexpr runtime::Font kBold{"Arial", 8, 700, runtime::kNoColour};

// Each parent stands before its children, and the children's rectangles lie inside the sheet's:
// the entry spans y 24 to 34, within 16 to 48.
constexpr ControlDefinition kControls[] = {
    {.number = kButton, .name = "?BUTTON", .kind = ControlKind::kButton, .rect = {4, 0, 48, 14},
     .text = "&Aceptar"},
    {.number = kTree, .name = "?TREE", .kind = ControlKind::kList, .rect = {4, 48, 100, 64},
     .font = kBold, .list_format = "88L(2)*ITQ'x'"},
    {.number = kSheet, .name = "?SHEET", .kind = ControlKind::kSheet, .rect = {0, 16, 116, 32}},
    {.number = kTab, .name = "?TAB", .kind = ControlKind::kTab, .rect = {0, 16, 116, 32},
     .parent = kSheet},
    {.number = kCheck, .name = "?CHECK", .kind = ControlKind::kCheck, .rect = {88, 24, 12, 10},
     .parent = kTab, .true_value = "1", .false_value = "0"},
    {.number = kEntry, .name = "?ENTRY", .kind = ControlKind::kEntry, .rect = {8, 24, 24, 10},
     .parent = kTab, .picture = "s255"},
    {.number = kDrop, .name = "?DROP", .kind = ControlKind::kDropList, .rect = {36, 24, 48, 10},
     .parent = kTab, .list_format = "400L(2)|M@s100@"},
    {.number = kHidden, .name = "?HIDDEN", .kind = ControlKind::kButton, .rect = {60, 0, 48, 14},
     .text = "Oculto"},
};

constexpr runtime::WindowDefinition kWindow{
    .name = "Prueba$1", .label = "P1$WINDOW", .x = std::nullopt, .y = std::nullopt,
    .width = 120, .height = 120, .title = "", .font = {"MS Sans Serif", 8, 400, -1},
    .background = runtime::kNoColour, .icon = "", .resizable = true, .controls = kControls};

}  // namespace

runtime::WindowSnapshot TestWindow(const std::vector<Row>& rows) {
  runtime::WindowSnapshot s;
  s.window_id = 7;
  s.thread = 2;
  s.sequence = 1;
  s.label = "P1$WINDOW";
  s.title = "Prueba";
  // The width and height repeat kWindow's by hand, so the two must change together.
  s.rect = {0, 0, 120, 120};
  s.definition = &kWindow;
  for (const ControlDefinition& d : kControls) {
    runtime::ControlSnapshot& c = s.controls.emplace_back();
    c.number = d.number;
    c.name = std::string(d.name);
    c.kind = d.kind;
    c.rect = d.rect;
    c.text = std::string(d.text);
    // A pointer into kControls, which has static storage, so it outlives every snapshot and its
    // copies.
    c.definition = &d;
    c.hidden = d.number == kHidden;
    c.visible = c.usable = !c.hidden;
    // The check box's own false_value, so it starts unticked.
    if (d.kind == ControlKind::kCheck) c.value = "0";
    c.tree = d.number == kTree;
    if (d.kind == ControlKind::kList || d.kind == ControlKind::kDropList) {
      for (const Row& r : rows) {
        runtime::RowSnapshot& row = c.rows.emplace_back();
        row.text = r.text;
        row.level = r.level;
      }
    }
  }
  // Must come after the loop, since the shapes are made from the rows filled there.
  Reshape(s);
  return s;
}

std::vector<Row> MixedTree() {
  // A negative level marks a collapsed branch: -1 is depth 1, closed over Hijo at 2 and Nieto at
  // 3.
  return {{"Ra\xEDz", -1}, {"Hijo", 2}, {"Nieto", 3}, {"Otra", 1}, {"Hoja", 2}, {"Sola", 1}};
}

// The reference points into s.controls, so adding or removing controls can leave it dangling. An
// unknown number throws.
runtime::ControlSnapshot& ControlOf(runtime::WindowSnapshot& s, std::int32_t number) {
  for (runtime::ControlSnapshot& c : s.controls) {
    if (c.number == number) return c;
  }
  throw std::out_of_range("no control " + std::to_string(number));
}

}  // namespace qx::terminal::testing

namespace qx::terminal::testing {

// The full name is needed: a bare Reshape would find this function and call itself without end.
void Reshape(runtime::ControlSnapshot& list) { qx::testing::Reshape(list); }
void Reshape(runtime::WindowSnapshot& s) { qx::testing::Reshape(s); }

}  // namespace qx::terminal::testing
