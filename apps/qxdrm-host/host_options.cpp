#include "host_options.h"

#include "qx/utf8.h"

namespace qxdrm::apps {
namespace {

// Why a user name cannot be used, or "" when it can.
std::string UserFault(std::string_view user) {
  if (user.empty()) return "is empty";
  const std::string cp1252 = qx::FromUtf8(user);
  if (qx::ToUtf8(cp1252) != user) return "has a character outside Windows-1252 or is not UTF-8";
  if (cp1252.size() > kMaxUserLength) {
    return "is longer than " + std::to_string(kMaxUserLength) + " characters";
  }
  for (const char c : cp1252) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "has a control character";
    if (c == ',' || c == ' ') return "has a comma or a space";
  }
  return "";
}

}  // namespace

std::optional<HostOptions> ParseHostOptions(std::span<const std::string_view> arguments,
                                            std::string& error) {
  HostOptions options;
  bool user_given = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view option = arguments[i];
    std::optional<std::string>* file = nullptr;
    if (option == "--policy") {
      file = &options.policy;
    } else if (option == "--variables") {
      file = &options.variables;
    } else if (option == "--journal") {
      file = &options.journal;
    } else if (option != "--user") {
      error = "unknown option '" + std::string(option) + "'";
      return std::nullopt;
    }
    if (i + 1 >= arguments.size()) {
      error = "option '" + std::string(option) + "' needs a value";
      return std::nullopt;
    }
    const std::string_view value = arguments[++i];
    if ((file != nullptr && file->has_value()) || (file == nullptr && user_given)) {
      error = "option '" + std::string(option) + "' is given twice (again with '" +
              std::string(value) + "')";
      return std::nullopt;
    }
    if (file != nullptr) {
      if (value.empty()) {
        error = "option '" + std::string(option) + "' names no file";
        return std::nullopt;
      }
      *file = std::string(value);
    } else {
      if (const std::string fault = UserFault(value); !fault.empty()) {
        error = "option '--user': the name '" + std::string(value) + "' " + fault;
        return std::nullopt;
      }
      options.user = std::string(value);
      user_given = true;
    }
  }
  return options;
}

}  // namespace qxdrm::apps
