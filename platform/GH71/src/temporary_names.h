// The names of the copies a writer makes beside a settings file before it replaces it:
// ".Qxdrm.INI.<process>.<counter>.tmp", so that the next writer knows one whose writer is gone
// (killed while writing) and removes it.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gh71 {

inline std::string TemporaryFileName(std::string_view file_name, std::uint64_t process, unsigned counter) {
  return "." + std::string(file_name) + "." + std::to_string(process) + "." + std::to_string(counter) + ".tmp";
}

// The process that made `entry` as a copy of `file_name`; nullopt when `entry` is no such copy.
inline std::optional<std::uint64_t> TemporaryFileWriter(std::string_view file_name, std::string_view entry) {
  const std::string prefix = "." + std::string(file_name) + ".";
  constexpr std::string_view kSuffix = ".tmp";
  if (entry.size() <= prefix.size() + kSuffix.size() || !entry.starts_with(prefix) || !entry.ends_with(kSuffix)) {
    return std::nullopt;
  }
  const std::string_view middle = entry.substr(prefix.size(), entry.size() - prefix.size() - kSuffix.size());
  const std::size_t dot = middle.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == middle.size()) return std::nullopt;
  std::uint64_t process = 0;
  unsigned counter = 0;
  const std::string_view first = middle.substr(0, dot), second = middle.substr(dot + 1);
  const auto [p_end, p_error] = std::from_chars(first.data(), first.data() + first.size(), process);
  const auto [c_end, c_error] = std::from_chars(second.data(), second.data() + second.size(), counter);
  if (p_error != std::errc() || p_end != first.data() + first.size() || c_error != std::errc() ||
      c_end != second.data() + second.size()) {
    return std::nullopt;
  }
  return process;
}

}  // namespace gh71
