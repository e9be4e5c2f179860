// The fixed catalogue of the billing menu, one row per entry, in the order they are added.
// Texts are written in UTF-8 here and kept as Windows-1252 bytes; keys are upper-cased when
// they are stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "qx/cp1252.h"
#include "qx/literal.h"
#include "qx/text_ref.h"
#include "qxdrm/menu/list_entry.h"
#include "qxdrm/module/shared_names.h"

namespace qxdrm::menu {

using qx::operator""_w1252;

struct CatalogueRow {
  std::string_view texto;
  std::int32_t level;
  std::string_view key;
};

// The administration block's key: asked once before the block and shared by both entries.
inline constexpr std::string_view kAdministracionKey = "RVJEL";

inline constexpr CatalogueRow kAdministracion[] = {
    {"Administracion"_w1252, 1, kAdministracionKey},
    {"Modulo de Administracion"_w1252, 2, kAdministracionKey},
};

inline constexpr CatalogueRow kFacturacion[] = {
    {"Facturacion"_w1252, -1, "Facturacion"},
    {"Transacciones"_w1252, 2, "?TransaccionesFacturacion"},
    {"Cotizaciones"_w1252, 3, "Qx1dr:BrwCNVZo"},
    {"Grabacion de Novedades"_w1252, 3, "Qxdr:WndNVNV"},
    {"Liquidación"_w1252, 3, "Pudr:LiqCNV"},
    {"Impresión de Facturas"_w1252, 3, "Qxdr:WinFacImp"},
    {"Impresión de Facturas por Formato"_w1252, 3, "Pudr:WinFacImpForm"},
    {"Cierre de Facturacion"_w1252, 3, "Pudr:CierreCNV"},
    {"Actualizar EMPV"_w1252, 3, "Qxdr:WinActEMPV"},
    {"Generación de Novedades de Suministros"_w1252, 3, "Qxdr:WinGenNVNV"},
    {"Consultas"_w1252, 2, "?Consultas"},
    {"Movimiento Liquidado"_w1252, 3, "Pudr:Mnu"},
    {"Convenios"_w1252, 3, "?ConsultasConvenios"},
    {"Empleados\\Calendarios"_w1252, 4, "Qx2dr:wincnv"},
    {"Conceptos\\Variables"_w1252, 4, "Qx2dr:wincvrv"},
    {"Informes"_w1252, 2, "?Informes"},
    {"Distribución de Horas"_w1252, 3, "Pudr:WinDisHoras"},
    {"Soporte Facturacion"_w1252, 3, "Pudr:WinSoporte"},
    {"Conceptos por Convenio"_w1252, 3, "Qx2dr:RptCptv"},
    {"Comparativo Nomina"_w1252, 3, "Qxdr:WinCompMLC_MLQ"},
    {"Variables por Concepto Convenio"_w1252, 3, "Qx2dr:Rptcvrv"},
    {"Convenios"_w1252, 3, "Qx2dr:RptCnvCptv"},
    {"Registro"_w1252, 2, "?Registro"},
    {"Terceros"_w1252, 3, "Vuna0:BrwPRO"},
    {"Convenios"_w1252, 3, "Qx1dr:BrwCNV"},
    {"Conceptos"_w1252, 3, "Qx1dr:BrwCPTV"},
    {"Relaciones"_w1252, 3, "Qx1dr:BrwCNVR"},
    {"Estructura Administrativa por Convenio"_w1252, 3, "Qx1dr:BrwCCOV"},
    {"Calendarios de Facturación"_w1252, 3, "Qx1dr:BrwCPV"},
    {"Duplicacion de Convenios"_w1252, 3, "Qx1dr:WndDupCNV"},
    {"Transacciones Financieras"_w1252, 3, "Vuna2:BrwTRF"},
    {"Imputaciones Financieras"_w1252, 3, "Vuna2:BrwIPF"},
    {"Informes Columnarios"_w1252, 3, "Wk2:brwLGJ"},
};

// "Generación de Novedades de Suministros" (entry 10) is added only when the system variable
// below reads as 1.
inline constexpr std::size_t kSuministrosEntry = 10;

inline constexpr CatalogueRow kAyuda[] = {
    {"Ayuda"_w1252, 2, "AyudasdelSistema"},
    {"Registro"_w1252, 3, "Dyv:BrwTHY"},
    {"Buscar Ayuda sobre..."_w1252, 3, "Dyv:TreeAyuda"},
    {"Generar Ayuda sobre..."_w1252, 3, "Dyv:GenAyuda"},
};

// The system variable that governs entry 10, and what LEERVSV is told about it.
inline constexpr std::string_view kSuministrosVariable = module::kSuministrosVariable;
inline constexpr std::string_view kSuministrosDescripcion = "Manejo de Suministros por Convenio";
inline constexpr std::string_view kSuministrosTipo = "Numerica";
inline constexpr std::string_view kSuministrosDefecto = "0";

// The keys of a table as the list stores them, upper-cased once when the module is built
// instead of each time a list is.
template <std::size_t N>
struct StoredKeys {
  static constexpr std::size_t kRoom = 40;  // the longest key of the catalogue has 25
  char bytes[N][kRoom]{};
  std::size_t sizes[N]{};
  constexpr std::string_view operator[](std::size_t i) const { return {bytes[i], sizes[i]}; }
};

template <std::size_t N>
consteval StoredKeys<N> UpperKeys(const CatalogueRow (&rows)[N]) {
  StoredKeys<N> keys;
  for (std::size_t i = 0; i < N; ++i) {
    if (rows[i].key.size() > StoredKeys<N>::kRoom) throw "a catalogue key outgrew its room";
    for (std::size_t k = 0; k < rows[i].key.size(); ++k) {
      keys.bytes[i][k] =
          static_cast<char>(qx::cp1252::UpperByte(static_cast<unsigned char>(rows[i].key[k])));
    }
    keys.sizes[i] = rows[i].key.size();
  }
  return keys;
}

// Colours of every built entry (blue-green-red): black on the list's own background, white on
// amber when selected.
inline constexpr std::int32_t kNormalFg = 0;
inline constexpr std::int32_t kNormalBg = -1;
inline constexpr std::int32_t kSelectedFg = 0xFFFFFF;
inline constexpr std::int32_t kSelectedBg = 0x2FAAFB;

// A table's rows as the finished list holds them, their texts referring to the constants
// above, but for the three fields the build gives each entry in turn: ICONO and BOTON (the
// current record's) and ORDEN (its number). A level of 0 is made 2.
template <std::size_t N>
consteval std::array<ListEntry, N> StoredEntries(const CatalogueRow (&rows)[N],
                                                 const StoredKeys<N>& keys,
                                                 qx::TextRef<30> proceso, qx::TextRef<30> modulo) {
  std::array<ListEntry, N> stored{};
  for (std::size_t i = 0; i < N; ++i) {
    ListEntry& entry = stored[i];
    entry.TEXTO = qx::TextRef<100>::Lasting(rows[i].texto);
    entry.PROCEDIMIENTO = qx::TextRef<255>::Lasting(keys[i]);
    entry.PROCESO = proceso;
    entry.MODULO = modulo;
    entry.NORMALFG = kNormalFg;
    entry.NORMALBG = kNormalBg;
    entry.SELECTEDFG = kSelectedFg;
    entry.SELECTEDBG = kSelectedBg;
    entry.LEVEL = rows[i].level != 0 ? rows[i].level : 2;
  }
  return stored;
}

inline constexpr auto kAdministracionKeys = UpperKeys(kAdministracion);
inline constexpr auto kFacturacionKeys = UpperKeys(kFacturacion);
inline constexpr auto kAyudaKeys = UpperKeys(kAyuda);

}  // namespace qxdrm::menu
