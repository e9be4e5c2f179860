// The host program's command line when it shows the menu: which policy and system-variable
// files to load, who the user is, and where the journal goes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qxdrm::apps {

inline constexpr std::string_view kDefaultUser = "demo";
// Room for a user name; the administration line puts it before a comma, so it has none.
inline constexpr std::size_t kMaxUserLength = 30;

struct HostOptions {
  std::optional<std::string> policy;     // --policy FILE: the security service's policy
  std::optional<std::string> variables;  // --variables FILE: the system variables
  std::string user{kDefaultUser};        // --user NAME, UTF-8
  std::optional<std::string> journal;    // --journal FILE: the journal appended there
  friend bool operator==(const HostOptions&, const HostOptions&) = default;
};

// The arguments after the program's name. On a bad one: nullopt, and `error` names the
// option and the value at fault.
std::optional<HostOptions> ParseHostOptions(std::span<const std::string_view> arguments,
                                            std::string& error);

}  // namespace qxdrm::apps
