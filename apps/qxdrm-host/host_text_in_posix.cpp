#include <cstdlib>

#include "host_text_in.h"

namespace qxdrm::apps {

// Arguments and environment are bytes here: UTF-8 where the user's locale is.
std::vector<std::string> HostArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void RemoveEnvironmentVariable(const std::string& name) { unsetenv(name.c_str()); }

}  // namespace qxdrm::apps
