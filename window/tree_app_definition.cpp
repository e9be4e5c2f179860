#include "qxdrm/window/tree_app_definition.h"

#include <iterator>

namespace qxdrm::window {
namespace {

using qx::runtime::ControlDefinition;
using qx::runtime::ControlKind;
using qx::runtime::Font;
using qx::runtime::kDefaultSize;
using qx::runtime::kNoColour;
using qx::runtime::WindowDefinition;

constexpr std::int32_t kWhite = 0xFFFFFF;
// Blue-green-red: red 175, green 200, blue 226.
constexpr std::int32_t kWindowBackground = 0xE2C8AF;

constexpr Font kWindowFont{"MS Sans Serif", 8, 400, kNoColour};
constexpr Font kTreeFont{"Arial", 8, 700, kNoColour};

// One line per control, in definition order; the order is the numbering.
constexpr ControlDefinition kControls[] = {
    {.number = kButton1, .name = "?BUTTON1", .kind = ControlKind::kButton,
     .rect = {3, 57, 209, 14}, .text = "&Definidos por Usuario"},
    {.number = kList1, .name = "?LIST1", .kind = ControlKind::kList,
     .rect = {3, 71, 209, 298}, .font = kTreeFont, .background = kWhite,
     .list_format = "88L(2)*ITQ'Nombre del Procedimiento'"},
    {.number = kSheet1, .name = "?SHEET1", .kind = ControlKind::kSheet,
     .rect = {2, 4, 210, 52}},
    // A tab takes the sheet's area.
    {.number = kTab1, .name = "?TAB1", .kind = ControlKind::kTab,
     .rect = {0, 0, kDefaultSize, kDefaultSize}, .parent = kSheet1},
    {.number = kExact, .name = "?LOC:EXACT", .kind = ControlKind::kCheck,
     .rect = {195, 19, kDefaultSize, kDefaultSize}, .parent = kTab1,
     .message = "Exactamente", .tip = "Buscar Exactamente", .true_value = "1",
     .false_value = "0"},
    // Narrow, yet it holds up to 255 characters.
    {.number = kFind, .name = "?LOC:FIND", .kind = ControlKind::kEntry,
     .rect = {7, 19, 13, 10}, .parent = kTab1, .background = kWhite,
     .message = "Buscar", .tip = "Buscar", .picture = "s255"},
    // Wider column than the control, so it scrolls.
    {.number = kList2, .name = "?LIST2", .kind = ControlKind::kDropList,
     .rect = {22, 19, 171, 10}, .parent = kTab1, .background = kWhite,
     .list_format = "400L(2)|M@s100@", .drop_rows = 35},
    {.number = kButton7, .name = "?BUTTON7", .kind = ControlKind::kButton,
     .rect = {79, 36, 57, 17}, .text = "&Expandir Todo", .parent = kTab1, .icon = kExpandIcon},
    {.number = kButton4, .name = "?BUTTON4", .kind = ControlKind::kButton,
     .rect = {148, 36, 57, 17}, .parent = kTab1, .icon = kRaiseIcon},
    {.number = kButton8, .name = "?BUTTON8", .kind = ControlKind::kButton,
     .rect = {10, 36, 57, 17}, .text = "Contraer Todo", .parent = kTab1,
     .icon = kCollapseIcon},
};
static_assert(std::size(kControls) == kControlCount);

// No position, title or icon of its own: the system places it, Init titles it, and it shows
// the system's standard application icon.
constexpr WindowDefinition kDefinition{
    .name = kTreeAppDefinitionName,
    .label = kTreeAppWindowLabel,
    .x = std::nullopt,
    .y = std::nullopt,
    .width = 217,
    .height = 374,
    .title = "",
    .font = kWindowFont,
    .background = kWindowBackground,
    .icon = "",
    .resizable = true,
    .controls = kControls,
};

}  // namespace

const WindowDefinition& TreeAppDefinition() { return kDefinition; }

}  // namespace qxdrm::window
