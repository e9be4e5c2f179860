#include "variable_values.h"

#include "qx/cp1252.h"
#include "qx/decimal.h"
#include "qx/echo.h"
#include "qx/text.h"
#include "qx/utf8.h"
#include "qxdrm/module/shared_names.h"

namespace qxdrm::apps {
namespace {

// Read through LEERVSV as "Numerica": the only one the module reads, and it reads it as a
// decimal number.
constexpr std::string_view kNumericVariables[] = {module::kSuministrosVariable};

}  // namespace

std::string VariableValueFault(std::string_view identifier, std::string_view value) {
  const std::string key = qx::cp1252::Upper(qx::TrimRight(identifier));
  for (const std::string_view numeric : kNumericVariables) {
    if (key != qx::cp1252::Upper(numeric)) continue;
    if (qx::ReadDecimalInteger(value)) return "";
    return "the variable '" + qx::Echo(qx::ToUtf8(identifier)) +
           "' is read as a decimal number of 32 bits, which '" + qx::Echo(qx::ToUtf8(value)) +
           "' is not";
  }
  return "";
}

}  // namespace qxdrm::apps
