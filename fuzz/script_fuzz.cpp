// The headless mode's script parser: a script is accepted whole, or refused on its first bad
// line with a message that names the source and that line. And its writer, as --record uses
// it: every text it writes reads back as it was.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "script.h"
#include "script_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (const std::optional<std::string> line = qxdrm::apps::ScriptLine("select", {"?LIST1", text})) {
    const auto again = qxdrm::apps::ParseScript(*line, "fuzz.script", error);
    QX_FUZZ_CHECK(again && again->size() == 1 && again->front().arguments.size() == 2 &&
                  again->front().arguments[1] == text);
  }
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
