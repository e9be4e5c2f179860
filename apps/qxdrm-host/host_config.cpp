#include "host_config.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "gh71/globals.h"
#include "profile.h"
#include "qx/siblings/qxrb.h"
#include "qx/utf8.h"

namespace qxdrm::apps {

std::optional<HostConfig> LoadConfig(const HostOptions& options, std::string& error) {
  HostConfig config;
  if (options.profile && !LoadProfile(*options.profile, config, error)) {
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
        qx::siblings::qxrb::ReadVariables(*options.variables, error);
    if (!variables) {
      error = "--variables: " + error;
      return std::nullopt;
    }
    config.variables = std::move(*variables);
  }
  return config;
}

std::optional<std::string> ResolvePassword(const HostConfig& config, std::string& error) {
  if (config.password_variable) {
    const char* value = std::getenv(config.password_variable->c_str());
    if (value == nullptr) {
      error = "the profile takes the password from $" + *config.password_variable +
              ", which is not set";
      return std::nullopt;
    }
    return qx::FromUtf8(value);
  }
  if (!config.ask_password) return std::string();
  if (isatty(STDIN_FILENO) == 0) {
    error = "the profile asks for the password, but standard input is not a terminal";
    return std::nullopt;
  }
  std::fputs("Contraseña: ", stderr);
  std::fflush(stderr);
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios quiet = saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::string line;
  for (int c; (c = std::fgetc(stdin)) != EOF && c != '\n';) line += static_cast<char>(c);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  std::fputs("\n", stderr);
  return qx::FromUtf8(line);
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
  qx::siblings::qxrb::ClearVariables();
  for (const auto& [name, value] : config.variables) qx::siblings::qxrb::SetVariable(name, value);
}

}  // namespace qxdrm::apps
