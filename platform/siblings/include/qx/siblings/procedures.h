// The procedures of the dependency modules that the menu starts, exported as the module's
// prefix, a colon and the procedure's name, all in upper case. Each records one journal line
// when it is called and returns: these modules stand in for the real ones.
//
// The parameterless ones have the shape of qx::runtime::Procedure, DYV's two browsers that of
// qx::runtime::TextProcedure, so that the menu can start any of them on a thread of its own.
#pragma once

#include "qx/runtime/symbol.h"
#include "qx/siblings/help_menu.h"

extern "C" {

// QXDR, under its own prefix and under "PUDR".
void QxdrWinActEmpv() QX_SYMBOL("QXDR:WINACTEMPV");
void QxdrWinCompMlcMlq() QX_SYMBOL("QXDR:WINCOMPMLC_MLQ");
void QxdrWinFacImp() QX_SYMBOL("QXDR:WINFACIMP");
void QxdrWinGenNvnv() QX_SYMBOL("QXDR:WINGENNVNV");
void QxdrWndNvnv() QX_SYMBOL("QXDR:WNDNVNV");
void PudrCierreCnv() QX_SYMBOL("PUDR:CIERRECNV");
void PudrLiqCnv() QX_SYMBOL("PUDR:LIQCNV");
void PudrMnu() QX_SYMBOL("PUDR:MNU");
void PudrWinDisHoras() QX_SYMBOL("PUDR:WINDISHORAS");
void PudrWinFacImpForm() QX_SYMBOL("PUDR:WINFACIMPFORM");
void PudrWinSoporte() QX_SYMBOL("PUDR:WINSOPORTE");

// QX1DR
void Qx1drBrwCcov() QX_SYMBOL("QX1DR:BRWCCOV");
void Qx1drBrwCnv() QX_SYMBOL("QX1DR:BRWCNV");
void Qx1drBrwCnvr() QX_SYMBOL("QX1DR:BRWCNVR");
void Qx1drBrwCnvZo() QX_SYMBOL("QX1DR:BRWCNVZO");
void Qx1drBrwCptv() QX_SYMBOL("QX1DR:BRWCPTV");
void Qx1drBrwCpv() QX_SYMBOL("QX1DR:BRWCPV");
void Qx1drWndDupCnv() QX_SYMBOL("QX1DR:WNDDUPCNV");

// QX2DR
void Qx2drRptCnvCptv() QX_SYMBOL("QX2DR:RPTCNVCPTV");
void Qx2drRptCptv() QX_SYMBOL("QX2DR:RPTCPTV");
void Qx2drRptCvrv() QX_SYMBOL("QX2DR:RPTCVRV");
void Qx2drWinCnv() QX_SYMBOL("QX2DR:WINCNV");
void Qx2drWinCvrv() QX_SYMBOL("QX2DR:WINCVRV");

// QXWK2, under the prefix "WK2".
void Wk2BrwLgj() QX_SYMBOL("WK2:BRWLGJ");

// VUNA0 and VUNA2
void Vuna0BrwPro() QX_SYMBOL("VUNA0:BRWPRO");
void Vuna2BrwIpf() QX_SYMBOL("VUNA2:BRWIPF");
void Vuna2BrwTrf() QX_SYMBOL("VUNA2:BRWTRF");

// QXHNT: the batch browser of the menu's user-defined button.
void QxhntBrwBat() QX_SYMBOL("QXHNT:BRWBAT");

// DYV, the help module. Texts are Windows-1252 and zero-terminated; a null text or list is
// journalled as "null" and otherwise ignored.
void DyvBrwThy(const char* parameter) QX_SYMBOL("DYV:BRWTHY");
void DyvTreeAyuda(const char* parameter) QX_SYMBOL("DYV:TREEAYUDA");
// Called directly on the caller's thread; reads the list while it runs and keeps nothing of it.
void DyvGenAyuda(const char* procedure, const char* title,
                 const qx::siblings::HelpMenuList* list) QX_SYMBOL("DYV:GENAYUDA");

}  // extern "C"
