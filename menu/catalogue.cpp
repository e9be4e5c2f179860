#include "qxdrm/menu/catalogue.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <span>

#include "qx/cp1252.h"
#include "qx/decimal.h"
#include "qxdrm/menu/groups.h"

namespace qxdrm::menu {
namespace {

// The groups and process codes the blocks give their entries.
constexpr auto kAdministracionModulo = qx::TextRef<30>::Lasting(kAdministracionGroup);
constexpr auto kFacturacionModulo = qx::TextRef<30>::Lasting(kFacturacionGroup);
constexpr auto kAyudaModulo = qx::TextRef<30>::Lasting(kAyudaGroup);
constexpr auto kFacturacionProceso = qx::TextRef<30>::Lasting("RVDR");
constexpr auto kAyudaProceso = qx::TextRef<30>::Lasting("MO");
constexpr qx::TextRef<30> kNoProceso;

constexpr auto kAdministracionEntries =
    StoredEntries(kAdministracion, kAdministracionKeys, kNoProceso, kAdministracionModulo);
constexpr auto kFacturacionEntries =
    StoredEntries(kFacturacion, kFacturacionKeys, kFacturacionProceso, kFacturacionModulo);
constexpr auto kAyudaEntries = StoredEntries(kAyuda, kAyudaKeys, kAyudaProceso, kAyudaModulo);

}  // namespace

void Catalogue::CargarMenu() {
  const std::string boton = host_.GLO.BOTON();
  const char flag16 = boton.size() >= 16 ? boton[15] : ' ';
  const std::int32_t first = list_.Count();
  list_.Reserve(static_cast<std::size_t>(first) + std::size(kAdministracion) +
                std::size(kFacturacion) + std::size(kAyuda));
  asker_ = Asker{host_.KPZ.USUARIO(), host_.KPZ.APLICACION()};
  if (qx::cp1252::UpperByte(static_cast<unsigned char>(flag16)) != 'S') CargarAdministracion();
  CargarCatalogo();
  CargarAyuda();
  asker_.reset();

  // The numbering pass, in place: each entry gets its number, a depth and the colours, as a
  // get, the same changes to the current record and a put would give it. A built entry has
  // its depth and colours from its table, and its icon and gate from the current record
  // (cleared when the call started), which no table holds.
  std::int32_t p = 0;
  char digits[3] = {'0', '0', '0'};  // p's number, counted up rather than divided out
  const auto number = [&p, &digits](ListEntry& entry) {
    ++p;
    if (p < 1000) {
      for (int d = 2; d >= 0 && ++digits[d] > '9'; --d) digits[d] = '0';
      entry.ORDEN[0] = digits[0];
      entry.ORDEN[1] = digits[1];
      entry.ORDEN[2] = digits[2];
    } else {
      char orden[12];
      std::snprintf(orden, sizeof orden, "%03d", static_cast<int>(p));
      entry.ORDEN = orden;  // cut at its width of three
    }
  };
  const std::span<ListEntry> entries = list_.InPlace();
  for (ListEntry& entry : entries.first(static_cast<std::size_t>(first))) {
    number(entry);
    if (entry.LEVEL == 0) entry.LEVEL = 2;
    SetColours(entry);
  }
  const std::int32_t icono = QPRC.ICONO;
  const std::uint8_t boton_gate = QPRC.BOTON;
  for (ListEntry& entry : entries.subspan(static_cast<std::size_t>(first))) {
    number(entry);
    entry.ICONO = icono;
    entry.BOTON = boton_gate;
  }
  if (const std::int32_t n = list_.Count(); n > 0) (void)list_.Get(n);  // the last current
}

void Catalogue::CargarAdministracion() {
  if (!Allowed(kAdministracionKey)) return;
  AddChecked(kAdministracionEntries);
}

// Whether entry 10 is added is asked when the block is, before any of its entries is added;
// nothing outside the list sees the difference.
void Catalogue::CargarCatalogo() {
  const std::span<const ListEntry> table(kFacturacionEntries);
  if (SuministrosEnabled()) {
    list_.AddLasting(table);
    return;
  }
  list_.AddLasting(table.first(kSuministrosEntry - 1));
  list_.AddLasting(table.subspan(kSuministrosEntry));
}

void Catalogue::CargarAyuda() { AddChecked(kAyudaEntries); }

void Catalogue::AddChecked(std::span<const ListEntry> table) {
  if (verifica_[0] != '1') {
    list_.AddLasting(table);
    return;
  }
  for (const ListEntry& entry : table) {
    if (Allowed(entry.PROCEDIMIENTO.View())) list_.AddLasting({&entry, 1});
  }
}

void Catalogue::SetColours(ListEntry& entry) {
  entry.NORMALFG = kNormalFg;
  entry.NORMALBG = kNormalBg;
  entry.SELECTEDFG = kSelectedFg;
  entry.SELECTEDBG = kSelectedBg;
}

bool Catalogue::Allowed(std::string_view key) {
  if (asker_) return host_.KPZ71.O_VERIFI(asker_->usuario, asker_->aplicacion.View(), key);
  return host_.KPZ71.O_VERIFI(host_.KPZ.USUARIO(), host_.KPZ.APLICACION().View(), key);
}

// Only a value that reads as the integer 1 adds the entry: "1.0" does, "1e0" does not (see
// qx::ReadDecimalInteger).
bool Catalogue::SuministrosEnabled() {
  const std::string value =
      host_.QXRB.LEERVSV(kSuministrosVariable, std::uint8_t{0}, kSuministrosDescripcion,
                         kSuministrosTipo, kSuministrosDefecto, std::nullopt, std::nullopt);
  return qx::ReadDecimalInteger(value) == 1;
}

}  // namespace qxdrm::menu
