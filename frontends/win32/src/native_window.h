// One runtime window as a window of the system: made from the first snapshot, brought up to
// date by each later one, and turning what a person does to it into the runtime's input.
// Lives on the front end's thread only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qx/runtime/presenter.h"
#include "qx/runtime/snapshot.h"
#include "qx/win32/dialog_units.h"

namespace qx::win32 {

// The windows a new one opens beside (see qx/win32/placement.h); none for the work area.
struct Beside {
  HWND owner = nullptr;         // the window the person was working in
  HWND cascade_from = nullptr;  // the newest open window of the same definition
};

class NativeWindow {
 public:
  using Snapshot = std::shared_ptr<const runtime::WindowSnapshot>;
  // Where a person's input goes: runtime::PostInput, or a test's own; returns the input's
  // number, 0 when the window refused it.
  using Poster = std::function<std::uint64_t(std::int32_t window_id, runtime::Input input)>;

  // `icons` is the folder the definitions' icon files are in.
  NativeWindow(Snapshot first, std::wstring icons, Poster post, Beside beside = {});
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  void Update(Snapshot snapshot);
  HWND Handle() const { return window_; }
  const runtime::WindowSnapshot& Latest() const { return *snapshot_; }
  // Whether `hwnd` is this window or one of its controls.
  bool Owns(HWND hwnd) const;

  // Input for the control with the focus: Enter accepts it.
  void AcceptFocused();

 private:
  struct Control {
    HWND hwnd = nullptr;
    runtime::ControlKind kind = runtime::ControlKind::kButton;
    HICON icon = nullptr;
    HFONT font = nullptr;  // its own, when the definition gives it one
    std::vector<HTREEITEM> items;  // a tree's rows, row n at n - 1
    std::string rows_key;          // what the rows were last built from
    runtime::Rect rect{0, 0, 0, 0};  // as last placed
    std::string text;                // as last set
    bool placed = false;
    bool column_tip = false;          // its tip is over its column only
  };

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void Create(Beside beside);
  void Apply(const runtime::ControlSnapshot& c, Control& control);
  void FillTree(const runtime::ControlSnapshot& c, Control& control);
  void FillList(const runtime::ControlSnapshot& c, Control& control, std::int32_t shown_row);
  void Post(runtime::Input input);
  // The focus where the window has it, once it has taken the focus the person gave.
  void FollowFocus();
  // A control the person gave the focus to: the window is told.
  void Focused(const runtime::ControlSnapshot& c);
  const runtime::ControlSnapshot* ControlOf(HWND hwnd) const;
  LRESULT TreeNotice(const runtime::ControlSnapshot& c, NMHDR* header);
  void DrawButton(const DRAWITEMSTRUCT& item);
  HFONT MakeFont(const runtime::Font& font) const;
  HBRUSH Brush(std::int32_t colour);
  void FitClientArea();
  void AddTip(HWND control, std::string_view tip);
  void AddColumnTip(Control& control, std::string_view tip, int column_units);

  Snapshot snapshot_;
  std::wstring icons_;
  Poster post_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  HWND tips_ = nullptr;  // the controls' tips
  HBRUSH background_ = nullptr;
  std::map<std::int32_t, HBRUSH> brushes_;  // controls' own backgrounds, by colour
  BaseUnits units_;
  std::map<std::int32_t, Control> controls_;
  bool applying_ = false;  // our own changes raise no input
  std::uint64_t focus_posted_ = 0;  // the number of the last focus the person gave
  // The row last picked from a dropped list, and its list: the box's own change to that row,
  // which the system may send once the list has closed, is no choice of the person's.
  std::int32_t picked_list_ = 0;
  std::int32_t picked_row_ = 0;
  bool shown_ = false;
};

}  // namespace qx::win32
