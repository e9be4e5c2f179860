#include "host_config.h"

#include <cstdio>

#include "gh71/globals.h"
#include "host_text_in.h"
#include "password_prompt.h"
#include "profile.h"
#include "qx/siblings/qxrb.h"
#include "qx/utf8.h"
#include "variable_values.h"

namespace qxdrm::apps {
std::optional<HostConfig> LoadConfig(const HostOptions& options, std::string& error) {
  HostConfig config;
  if (options.profile && !LoadProfile(*options.profile, config, error)) {
    // The reader's own reason is kept and the option's name put in front, so the message tells
    // which of the files to look at.
    error = "--profile: " + error;
    return std::nullopt;
  }
  if (options.user) config.user = qx::FromUtf8(*options.user);
  if (options.policy) {
    std::optional<qx::siblings::kpz71::Policy> policy =
        qx::siblings::kpz71::ReadPolicy(*options.policy, error);
    if (!policy) {
      error = "--policy: " + error;
      return std::nullopt;
    }
    config.policy = std::move(*policy);
  }
  if (options.variables) {
    std::optional<std::map<std::string, std::string>> variables =
        qx::siblings::qxrb::ReadVariables(*options.variables, error, VariableValueFault);
    if (!variables) {
      error = "--variables: " + error;
      return std::nullopt;
    }
    // The map is replaced, not merged: a variable that only the profile set is gone once
    // --variables is given.
    config.variables = std::move(*variables);
  }
  return config;
}

std::optional<std::string> ResolvePassword(const HostConfig& config, std::string& error) {
  if (config.password_variable) {
    const std::optional<std::string> value = EnvironmentVariable(*config.password_variable);
    // Read once: neither the host's environment nor its programs' keep it.
    RemoveEnvironmentVariable(*config.password_variable);
    if (!value) {
      error = "the profile takes the password from $" + *config.password_variable +
              ", which is not set";
      return std::nullopt;
    }
    std::optional<std::string> password = qx::FromUtf8Exactly(*value);
    // A "?" in place of a character would be a wrong password that nobody typed.
    if (!password) {
      error = "the password in $" + *config.password_variable +
              " has a character outside Windows-1252 or is not UTF-8";
    }
    return password;
  }
  if (!config.ask_password) return std::string();
  const std::optional<std::string> typed = ReadPassword(error);
  if (!typed) return std::nullopt;
  const std::string& line = *typed;
  std::optional<std::string> password = qx::FromUtf8Exactly(line);
  if (!password) error = "the password typed has a character outside Windows-1252 or is not UTF-8";
  return password;
}

void ApplyConfig(const HostConfig& config, const std::string& password) {
  gh71::EditKpz([&](gh71::KpzContext& kpz) {
    kpz.USUARIO = config.user;
    kpz.APLICACION = config.application;
    kpz.GRUPO = config.group;
    kpz.PROCESO = config.proceso;
    kpz.OCULTAARBOL = config.hide_tree;
    kpz.PASO = config.step;
    kpz.CNFOPCION = config.cnfopcion;
    kpz.A_ADI = config.a_adi;
    kpz.A_MOD = config.a_mod;
    kpz.A_BOR = config.a_bor;
    kpz.A_VERONLY = config.a_veronly;
  });
  gh71::EditGlo([&](gh71::GloContext& glo) {
    glo.BOTON = config.boton;
    glo.USUARIO = config.user;
    glo.PASSWORD = password;
    glo.GRUPO = config.group;
    glo.COMPANIA = config.company;
  });
  qx::siblings::kpz71::SetPolicy(config.policy);
  qx::siblings::qxrb::ReplaceVariables(config.variables);
}

}  // namespace qxdrm::apps
