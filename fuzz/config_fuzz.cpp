// The host's configuration texts: the security service's policy, the system variables and the
// TOML profile. Each is accepted whole or refused with a message that names the source and
// is itself valid UTF-8, and a refused profile leaves the configuration as it was.
//
// Input: the first byte picks the reader, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "host_config.h"
#include "profile.h"
#include "qx/siblings/kpz71.h"
#include "qx/siblings/qxrb.h"
#include "qx/utf8.h"

namespace {

constexpr std::string_view kSource = "fuzz.txt";

void CheckError(bool accepted, const std::string& error) {
  if (accepted) return;
  QX_FUZZ_CHECK(error.starts_with(std::string(kSource) + ":"));
  for (std::size_t at = 0; at < error.size();) {
    const qx::Utf8Step step = qx::DecodeUtf8(error, at);
    QX_FUZZ_CHECK(step.ok);
    at += step.length;
  }
}

bool SameConfig(const qxdrm::apps::HostConfig& a, const qxdrm::apps::HostConfig& b) {
  return a.user == b.user && a.group == b.group && a.company == b.company &&
         a.application == b.application && a.step == b.step && a.boton == b.boton &&
         a.hide_tree == b.hide_tree && a.cnfopcion == b.cnfopcion && a.proceso == b.proceso &&
         a.password_variable == b.password_variable && a.ask_password == b.ask_password &&
         a.variables == b.variables && a.a_adi == b.a_adi && a.a_mod == b.a_mod &&
         a.a_bor == b.a_bor && a.a_veronly == b.a_veronly;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string error;
  switch (data[0] % 3) {
    case 0: {
      const auto policy = qx::siblings::kpz71::Policy::Parse(text, kSource, error);
      CheckError(policy.has_value(), error);
      break;
    }
    case 1: {
      const auto variables = qx::siblings::qxrb::ParseVariables(text, kSource, error);
      CheckError(variables.has_value(), error);
      if (variables) {
        for (const auto& [name, value] : *variables) {
          QX_FUZZ_CHECK(!name.empty() && name.back() != ' ');
        }
      }
      break;
    }
    default: {
      qxdrm::apps::HostConfig config;
      const qxdrm::apps::HostConfig before = config;
      const bool read = qxdrm::apps::ReadProfile(text, kSource, config, error);
      CheckError(read, error);
      if (!read) QX_FUZZ_CHECK(SameConfig(config, before));
      break;
    }
  }
  return 0;
}
