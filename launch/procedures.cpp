/*
 * Binds the key texts of menu entries to the imported procedures that the launcher starts, and
 * hands the tables out as read-only views.
 */
#include "qxdrm/launch/procedures.h"

#include "qx/siblings/procedures.h"

namespace qxdrm::launch {
namespace {

// Both sides are upper-cased before comparing, so "Pudr:LiqCNV" matches as "PUDR:LIQCNV". Two keys
// differing only in case would collide, and the later row would be unreachable.
constexpr TableRow kProcedureTable[] = {
    {"Pudr:LiqCNV", PudrLiqCnv},
    {"Qxdr:WinFacImp", QxdrWinFacImp},
    {"Pudr:CierreCNV", PudrCierreCnv},
    {"Pudr:Mnu", PudrMnu},
    {"Qx2dr:wincnv", Qx2drWinCnv},
    {"Qx2dr:wincvrv", Qx2drWinCvrv},
    {"Pudr:WinDisHoras", PudrWinDisHoras},
    {"Qx2dr:RptCptv", Qx2drRptCptv},
    {"Qx2dr:Rptcvrv", Qx2drRptCvrv},
    {"Qx2dr:RptCnvCptv", Qx2drRptCnvCptv},
    {"Qx1dr:BrwCNV", Qx1drBrwCnv},
    {"Qx1dr:BrwCPTV", Qx1drBrwCptv},
    {"Qx1dr:BrwCCOV", Qx1drBrwCcov},
    {"Qx1dr:BrwCPV", Qx1drBrwCpv},
    {"Wk2:brwLGJ", Wk2BrwLgj},
    {"Pudr:WinFacImpForm", PudrWinFacImpForm},
    {"Qx1dr:BrwCNVR", Qx1drBrwCnvr},
    {"Qx1dr:WndDupCNV", Qx1drWndDupCnv},
    {"Qxdr:WndNVNV", QxdrWndNvnv},
    {"Qxdr:WinActEMPV", QxdrWinActEmpv},
    {"Qxdr:WinGenNVNV", QxdrWinGenNvnv},
    {"Vuna2:BrwTRF", Vuna2BrwTrf},
    {"Vuna2:BrwIPF", Vuna2BrwIpf},
    {"Vuna0:BrwPRO", Vuna0BrwPro},
    {"Qxdr:WinCompMLC_MLQ", QxdrWinCompMlcMlq},
    {"Qx1dr:BrwCNVZo", Qx1drBrwCnvZo},
    {"Pudr:WinSoporte", PudrWinSoporte},
};

// Kept apart from the table above because these procedures take a text argument and so have
// another type.
constexpr HelpBrowser kHelpBrowsers[] = {
    {"Dyv:BrwTHY", DyvBrwThy},
    {"Dyv:TreeAyuda", DyvTreeAyuda},
};

}  // namespace

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const TableRow> ProcedureTable() { return kProcedureTable; }
std::span<const HelpBrowser> HelpBrowsers() { return kHelpBrowsers; }
qx::runtime::Procedure BatchBrowser() { return QxhntBrwBat; }

}  // namespace qxdrm::launch
