// The small window a started procedure shows while it runs.
#include <atomic>
#include <string>
#include <vector>

#include "qx/runtime/constants.h"
#include "qx/runtime/threads.h"
#include "qx/runtime/window.h"
#include "qx/siblings/procedure_windows.h"
#include "support.h"

namespace qx::siblings {
namespace {

using runtime::ControlDefinition;
using runtime::ControlKind;

// Atomic because procedures may test it on their own threads while another thread sets it.
std::atomic<bool> windows_on{false};

constexpr std::int32_t kLines = 1;
constexpr std::int32_t kClose = 2;

// 50 columns by 8 rows: four lines of text and the button under them.
constexpr ControlDefinition kControls[] = {
    {.number = kLines, .name = "?LIST1", .kind = ControlKind::kList, .rect = {4, 4, 192, 32}},
    {.number = kClose, .name = "?CERRAR", .kind = ControlKind::kButton,
     .rect = {76, 42, 48, 14}, .text = "&Cerrar"},
};

// The controls fit the width of 200: the list leaves 4 on each side (4 + 192 + 4) and the button
// is centred (76 + 48 + 76).
constexpr runtime::WindowDefinition kDefinition{
    .name = "Siblings$procedure",
    .label = "PROC$WINDOW",  // its own, so that its journal lines are not taken for the menu's
    .x = std::nullopt,
    .y = std::nullopt,
    .width = 200,
    .height = 64,
    .title = "",
    .font = {.face = "MS Sans Serif"},
    .icon = "",
    .controls = kControls,
};

class Lines : public runtime::ListSource {
 public:
  explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::int32_t RowCount() const override { return static_cast<std::int32_t>(lines_.size()); }
  runtime::RowSnapshot Row(std::int32_t row) const override {
    runtime::RowSnapshot snapshot;
    // Rows count from 1, so row 1 is lines_[0]; a row outside the list gives a snapshot with no
    // text set here.
    if (row >= 1 && row <= RowCount()) snapshot.text = lines_[static_cast<std::size_t>(row) - 1];
    return snapshot;
  }

 private:
  std::vector<std::string> lines_;
};

// Opens the window and returns once it is closed, by its button or its close box.
void ShowUntilClosed(const std::string& title, std::vector<std::string> lines) {
  // Declared before the window, which is given its address, so that it is destroyed after it.
  Lines source(std::move(lines));
  runtime::Window window(kDefinition, {{.control = kLines, .list = &source}});
  window.SetProperty(runtime::kWindowControl, runtime::prop::kText, title);
  window.Open();
  window.Select(kClose);
  while (window.NextEvent()) {
    // An accepted event counts only when it comes from the button; one from another control leaves
    // the window open.
    const bool closing = window.Event() == runtime::event::kCloseWindow ||
                         window.Event() == runtime::event::kCloseDown ||
                         (window.Event() == runtime::event::kAccepted &&
                          window.Accepted() == kClose);
    // Close does not leave the loop: events are still taken until NextEvent returns false.
    if (closing) window.Close();
  }
}

}  // namespace

// The flag is tested once, before a window opens, so turning it off leaves windows already showing
// as they are.
void SetProcedureWindows(bool on) { windows_on.store(on); }
bool ProcedureWindows() { return windows_on.load(); }

namespace detail {

void ProcedureCalled(std::string_view exported_name) {
  // Journalled first, and whether or not windows are on, because the next call may not return
  // until the user closes the window.
  JournalCalled(exported_name);
  ShowProcedureWindow(exported_name, nullptr);
}

void ShowProcedureWindow(std::string_view exported_name, const char* parameter) {
  if (!ProcedureWindows()) return;
  std::vector<std::string> lines = {"Procedimiento: " + std::string(exported_name),
                                    "Hilo: " + std::to_string(runtime::ThreadNumber())};
  // The text is Windows-1252, where \xE1 is "á"; the escape ends at "m", which is not a
  // hexadecimal digit.
  if (parameter != nullptr) lines.push_back("Par\xE1metro: " + std::string(parameter));
  ShowUntilClosed(std::string(exported_name), std::move(lines));
}

void ShowHelpSummary(std::int32_t count, const std::string& first, const std::string& last) {
  if (!ProcedureWindows()) return;
  std::vector<std::string> lines = {"Entradas recibidas: " + std::to_string(count)};
  if (count > 0) {
    lines.push_back("Primera: " + first);
    lines.push_back("\xDAltima: " + last);
  }
  ShowUntilClosed("Generar Ayuda (DYV:GENAYUDA)", std::move(lines));
}

void ShowToolWindow(std::string_view title, std::vector<std::string> lines) {
  if (!ProcedureWindows()) return;
  ShowUntilClosed(std::string(title), std::move(lines));
}

}  // namespace detail
}  // namespace qx::siblings
