#include "qxdrm/menu/catalogue.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>

#include "qx/cp1252.h"

namespace qxdrm::menu {
namespace {

// The groups and process codes the blocks give their entries.
constexpr auto kAdministracionModulo = qx::TextRef<30>::Lasting("Administracion");
constexpr auto kFacturacionModulo = qx::TextRef<30>::Lasting("Facturacion");
constexpr auto kAyudaModulo = qx::TextRef<30>::Lasting("Ayuda");
constexpr auto kFacturacionProceso = qx::TextRef<30>::Lasting("RVDR");
constexpr auto kAyudaProceso = qx::TextRef<30>::Lasting("MO");
constexpr qx::TextRef<30> kNoProceso;

}  // namespace

// Blanks around the number are allowed, then an optional sign, digits and an optional
// fraction: "1", " 1", "01", "1.0" and "+1" all read as 1, and a fraction is dropped
// ("1.9" reads as 1). An exponent ("1e0") is not decimal notation: the text is no number.
// A value that does not fit 32 bits is no number either, so it can never wrap round to 1.
std::optional<std::int32_t> ReadDecimalInteger(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = qx::TrimRight(text.substr(first));
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::string_view whole = text.substr(0, text.find('.'));
  const std::string_view fraction =
      whole.size() < text.size() ? text.substr(whole.size() + 1) : std::string_view{};
  const auto all_digits = [](std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!all_digits(whole) || !all_digits(fraction) || (whole.empty() && fraction.empty())) {
    return std::nullopt;
  }
  std::int64_t magnitude = 0;
  for (char c : whole) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
      return std::nullopt;
    }
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

void Catalogue::CargarMenu() {
  const std::string boton = host_.GLO.BOTON();
  const char flag16 = boton.size() >= 16 ? boton[15] : ' ';
  list_.Reserve(static_cast<std::size_t>(list_.Count()) + std::size(kAdministracion) +
                std::size(kFacturacion) + std::size(kAyuda));
  asker_ = Asker{host_.KPZ.USUARIO(), host_.KPZ.APLICACION()};
  // What no block assigns comes from the current record (cleared when the call started).
  next_.ICONO = QPRC.ICONO;
  next_.BOTON = QPRC.BOTON;
  next_.ORDEN = QPRC.ORDEN;  // each block sets its own group before its first entry
  if (qx::cp1252::UpperByte(static_cast<unsigned char>(flag16)) != 'S') CargarAdministracion();
  CargarCatalogo();
  CargarAyuda();
  asker_.reset();

  // The numbering pass, in place: each entry gets its number, a depth and the colours, as a
  // get, the same changes to the current record and a put would give it.
  const std::int32_t n = list_.Count();
  std::int32_t p = 0;
  char digits[3] = {'0', '0', '0'};  // p's number, counted up rather than divided out
  for (ListEntry& entry : list_.InPlace()) {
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
    if (entry.LEVEL == 0) entry.LEVEL = 2;
    SetColours(entry);
  }
  if (n > 0) (void)list_.Get(n);  // the last entry current, as the pass leaves it
}

void Catalogue::CargarAdministracion() {
  if (!Allowed(kAdministracionKey)) return;
  next_.MODULO = kAdministracionModulo;
  for (const StoredRow& row : kAdministracionStored) AddChecked(SetEntry(row, kNoProceso));
}

void Catalogue::CargarCatalogo() {
  next_.MODULO = kFacturacionModulo;
  for (std::size_t i = 0; i < kFacturacionStored.size(); ++i) {
    if (i + 1 == kSuministrosEntry && !SuministrosEnabled()) continue;
    SetEntry(kFacturacionStored[i], kFacturacionProceso);
    list_.AddLasting(next_);
  }
}

void Catalogue::CargarAyuda() {
  next_.MODULO = kAyudaModulo;
  for (const StoredRow& row : kAyudaStored) AddChecked(SetEntry(row, kAyudaProceso));
}

void Catalogue::AgregarOpcion() {
  if (verifica_[0] == '1' && !Allowed(QPRC.PROCEDIMIENTO.Trimmed())) return;
  list_.Add();
}

void Catalogue::AddChecked(std::string_view key) {
  if (verifica_[0] == '1' && !Allowed(key)) return;
  list_.AddLasting(next_);
}

void Catalogue::ColoresOpcion() { SetColours(QPRC); }

template <typename Entry>
void Catalogue::SetColours(Entry& entry) {
  entry.NORMALFG = kNormalFg;
  entry.NORMALBG = kNormalBg;
  entry.SELECTEDFG = kSelectedFg;
  entry.SELECTEDBG = kSelectedBg;
}

std::string_view Catalogue::SetEntry(const StoredRow& row, const qx::TextRef<30>& proceso) {
  next_.TEXTO = row.texto;
  next_.PROCEDIMIENTO = row.key;
  next_.PROCESO = proceso;
  next_.LEVEL = row.level;
  return row.key.View();
}

bool Catalogue::Allowed(std::string_view key) {
  if (asker_) return host_.KPZ71.O_VERIFI(asker_->usuario, asker_->aplicacion.View(), key);
  return host_.KPZ71.O_VERIFI(host_.KPZ.USUARIO(), host_.KPZ.APLICACION().View(), key);
}

// Only a value that reads as the integer 1 adds the entry: "1.0" does, "1e0" does not (see
// ReadDecimalInteger).
bool Catalogue::SuministrosEnabled() {
  const std::string value =
      host_.QXRB.LEERVSV(kSuministrosVariable, std::uint8_t{0}, kSuministrosDescripcion,
                         kSuministrosTipo, kSuministrosDefecto, std::nullopt, std::nullopt);
  return ReadDecimalInteger(value) == 1;
}

}  // namespace qxdrm::menu
