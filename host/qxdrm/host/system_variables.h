// LEERVSV of the host module QXRB: the value of a system variable of the application.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qxdrm::host {

class SystemVariables {
 public:
  virtual ~SystemVariables() = default;
  // The variable's value as a text that reads as a decimal number. `option` and the two
  // trailing texts may be left out (nullopt), as the module does with the texts.
  virtual std::string LEERVSV(std::string_view identificador, std::optional<std::uint8_t> option,
                              std::optional<std::string_view> descripcion,
                              std::optional<std::string_view> tipo,
                              std::optional<std::string_view> defecto,
                              std::optional<std::string_view> extra1,
                              std::optional<std::string_view> extra2) = 0;
};

}  // namespace qxdrm::host
