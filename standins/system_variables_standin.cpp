/*
 * Logs each reading and then looks it up among the values set, with one mutex held over both
 * steps, so the log keeps the order in which readings were answered.
 */
#include "qxdrm/standins/system_variables_standin.h"

namespace qxdrm::standins {
namespace {

std::string Shown(std::optional<std::string_view> text) {
  return text ? std::string(*text) : std::string("-");
}

}  // namespace

void SystemVariablesStandin::Set(std::string_view identificador, std::string value) {
  std::lock_guard lock(mutex_);
  // Names are kept exactly as given, so case and trailing blanks matter; setting a name again
  // replaces its value.
  values_[std::string(identificador)] = std::move(value);
}

std::vector<std::vector<std::string>> SystemVariablesStandin::Readings() const {
  std::lock_guard lock(mutex_);
  return readings_;
}

std::string SystemVariablesStandin::LEERVSV(std::string_view identificador,
                                            std::optional<std::uint8_t> option,
                                            std::optional<std::string_view> descripcion,
                                            std::optional<std::string_view> tipo,
                                            std::optional<std::string_view> defecto,
                                            std::optional<std::string_view> extra1,
                                            std::optional<std::string_view> extra2) {
  std::lock_guard lock(mutex_);
  // to_string widens the byte to an int, so option 65 is logged as "65" and not as a letter.
  readings_.push_back({std::string(identificador), option ? std::to_string(*option) : "-",
                       Shown(descripcion), Shown(tipo), Shown(defecto), Shown(extra1),
                       Shown(extra2)});
  const auto it = values_.find(identificador);
  // A variable set to an empty text answers empty, not the default.
  if (it != values_.end()) return it->second;
  return defecto ? std::string(*defecto) : std::string();
}

}  // namespace qxdrm::standins
