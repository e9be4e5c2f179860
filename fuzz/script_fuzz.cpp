// The headless mode's script parser: a script is accepted whole, or refused on its first bad
// line with a message that names the source and that line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto steps = qxdrm::apps::ParseScript(text, "fuzz.script", error);
  if (!steps) {
    QX_FUZZ_CHECK(error.starts_with("fuzz.script:"));
    return 0;
  }
  int line = 0;
  for (const qxdrm::apps::ScriptStep& step : *steps) {
    QX_FUZZ_CHECK(step.line > line);  // one step a line, in order
    line = step.line;
    QX_FUZZ_CHECK(step.within.count() >= 0);
  }
  return 0;
}
