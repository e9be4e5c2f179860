// Everything the host and the security service hand the module: who is signed in, the host's
// flags, the security policy and the system variables. Built from the embedded default, then
// a profile, then the command line's own options, and put in place before the module loads.
// Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "host_options.h"
#include "qx/siblings/kpz71.h"

namespace qxdrm::apps {

struct HostConfig {
  std::string user = "demo";       // KPZ:USUARIO and GLO:USUARIO
  std::string group = "G1";        // KPZ:GRUPO and GLO:GRUPO
  std::string company;             // GLO:COMPANIA
  std::string application = "FAC"; // KPZ:APLICACION
  std::string step;                // KPZ:PASO
  std::uint8_t a_adi = 0, a_mod = 0, a_bor = 0, a_veronly = 0;  // KPZ:A_*
  std::string boton;               // GLO:BOTON
  std::string hide_tree;           // KPZ:OCULTAARBOL
  std::string cnfopcion;           // KPZ:CNFOPCION
  std::string proceso;             // KPZ:PROCESO: the process the menu reopens at
  // Where GLO:PASSWORD comes from; never the profile itself.
  std::optional<std::string> password_variable;  // an environment variable's name
  bool ask_password = false;                     // asked on the terminal without echo
  qx::siblings::kpz71::Policy policy;
  std::map<std::string, std::string> variables;  // QXRB's system variables
};

// The configuration the options name: the default, the profile's, then --user, --policy and
// --variables over it. nullopt with `error` (file, line, reason) when a file is wrong.
std::optional<HostConfig> LoadConfig(const HostOptions& options, std::string& error);

// The password the configuration names: from its environment variable, or asked for on the
// terminal without echo. nullopt with `error` when it cannot be had.
std::optional<std::string> ResolvePassword(const HostConfig& config, std::string& error);

// Sets the host's globals, the security policy and the system variables.
void ApplyConfig(const HostConfig& config, const std::string& password);

}  // namespace qxdrm::apps
