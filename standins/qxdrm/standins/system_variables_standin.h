// System variables held in memory; a variable never set answers its default. Records each
// reading with its arguments, "-" standing for an argument left out.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "qxdrm/host/system_variables.h"

namespace qxdrm::standins {

class SystemVariablesStandin : public host::SystemVariables {
 public:
  void Set(std::string_view identificador, std::string value);
  std::vector<std::vector<std::string>> Readings() const;

  std::string LEERVSV(std::string_view identificador, std::optional<std::uint8_t> option,
                      std::optional<std::string_view> descripcion,
                      std::optional<std::string_view> tipo,
                      std::optional<std::string_view> defecto,
                      std::optional<std::string_view> extra1,
                      std::optional<std::string_view> extra2) override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> values_;
  std::vector<std::vector<std::string>> readings_;
};

}  // namespace qxdrm::standins
