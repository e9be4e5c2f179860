// A profile file: TOML, UTF-8 on disk. See examples/profiles/ for every key it takes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host_config.h"

namespace qxdrm::apps {

// Reads the profile over `config` (what it leaves out stays as it was). On error: false, with
// `error` naming the source, the line and the reason, and `config` untouched.
bool ReadProfile(std::string_view utf8_text, std::string_view source, HostConfig& config,
                 std::string& error);
bool LoadProfile(const std::string& path, HostConfig& config, std::string& error);

}  // namespace qxdrm::apps
