#include "qxdrm/launch/launcher.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qx/literal.h"
#include "qx/runtime/constants.h"
#include "qx/runtime/program.h"
#include "qx/runtime/threads.h"
#include "qx/siblings/help_menu.h"
#include "qx/siblings/procedures.h"
#include "qxdrm/launch/procedures.h"
#include "qxdrm/menu/catalogue_data.h"
#include "qxdrm/menu/groups.h"
#include "qxdrm/menu/menu_procedure.h"

namespace qxdrm::launch {
namespace {

using qx::operator""_w1252;
using qx::siblings::HelpMenuRecord;


constexpr std::string_view kModuloTabla = "RVDR";
constexpr std::string_view kGenAyudaKey = "DYV:GENAYUDA";
constexpr std::string_view kHelpTitle = "Módulo de Facturación"_w1252;
constexpr std::string_view kAdministracionPrograma = "RvJEL.exe";

bool SameKey(const std::string& upper_key, std::string_view table_key) {
  return upper_key == qx::cp1252::Upper(table_key);
}

}  // namespace

void Launcher::EjecutarOpcion() {
  // The gate: a position past the end of GLO:BOTON reads as a blank, so it lets the entry by.
  if (QPRC.BOTON != 0) {
    const std::string boton = GLO.BOTON();
    const std::size_t position = QPRC.BOTON;
    const unsigned char flag =
        position <= boton.size() ? static_cast<unsigned char>(boton[position - 1]) : ' ';
    if (flag > ' ') return;
  }
  LOC.HILO = 0;
  switch (menu::ActivationOf(QPRC.MODULO.Upper())) {
    case menu::Activation::kProcedure: EjecutarProcedimiento(); break;
    case menu::Activation::kClose: window_.Post(qx::runtime::event::kCloseWindow); break;
    case menu::Activation::kHelp: EjecutarAyuda(); break;
    case menu::Activation::kAdministration: EjecutarAdministracion(); break;
  }
  if (LOC.HILO != 0 && LOC.OCULTAARBOL == "1") OcultarArbol();
}

void Launcher::EjecutarProcedimiento() {
  // Set whether or not a key matches: the host reads it as "the table was consulted".
  GLO.SetMODULO(kModuloTabla);
  LOC.HILO = 0;
  const std::string key = QPRC.PROCEDIMIENTO.Upper();
  for (const TableRow& row : ProcedureTable()) {
    if (SameKey(key, row.key)) {
      LOC.HILO = qx::runtime::Start(row.procedure, kProcedureStack);
      break;
    }
  }
  // EjecutarOpcion tests the same again, so the host hears of a table launch twice; it
  // relies on that.
  if (LOC.HILO != 0 && LOC.OCULTAARBOL == "1") OcultarArbol();
}

void Launcher::OcultarArbol() {
  window_.SetProperty(qx::runtime::kWindowControl, qx::runtime::prop::kHide, 1);
  qx::runtime::Notify(1, 2, LOC.HILO);
}

void Launcher::EjecutarAyuda() {
  const std::string key = QPRC.PROCEDIMIENTO.Upper();
  for (const HelpBrowser& row : HelpBrowsers()) {
    if (SameKey(key, row.key)) {
      LOC.HILO = qx::runtime::Start(row.procedure, kProcedureStack, menu::kMenuProcedure);
      return;
    }
  }
  if (key == kGenAyudaKey) {
    const std::string title(kHelpTitle);  // DYV wants it zero-terminated
    // The records go back to back, each its fields and no more, in the help module's own
    // (packed) form. The list keeps only the used bytes of each text: each record is made
    // whole here.
    const std::span<const menu::ListEntry> entries = list_.Entries();
    std::vector<HelpMenuRecord> packed(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].CopyTo(packed[i]);
    const qx::siblings::HelpMenuList records{packed.data(),
                                             static_cast<std::int32_t>(entries.size()),
                                             qx::siblings::kHelpMenuRecordSize};
    DyvGenAyuda(menu::kMenuProcedure, title.c_str(), &records);
  }
}

void Launcher::EjecutarAdministracion() {
  if (QPRC.PROCEDIMIENTO.Upper() != menu::kAdministracionKey) return;
  LOC.PROGRAMA = kAdministracionPrograma;
  // The line carries the password: it goes to the program only, never to a log of ours.
  std::string comando(LOC.PROGRAMA.Trimmed());
  comando += ' ';
  comando += LOC.PARAMETROS.Trimmed();
  LOC.COMANDO = comando;  // cut at its 255
  // The whole field: its trailing blanks make no argument. The outcome is not looked at.
  qx::runtime::RunProgram(LOC.COMANDO.View());
}

}  // namespace qxdrm::launch
