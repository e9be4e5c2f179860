#include "host_config.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "gh71/globals.h"
#include "profile.h"
#include "qx/siblings/qxrb.h"
#include "qx/utf8.h"

namespace qxdrm::apps {
namespace {

// The terminal as it was before the password was asked for, for a signal that comes meanwhile.
termios before_password{};
constexpr int kPromptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Ctrl+C at the prompt must not leave the terminal without echo: it is put back, and the
// program ends with 128 plus the signal, as in every other state. Nothing is loaded yet.
extern "C" void RestoreEchoAndEnd(int signal_number) {
  tcsetattr(STDIN_FILENO, TCSANOW, &before_password);
  const char newline = '\n';
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, &newline, 1);
  _exit(128 + signal_number);
}

// Reads a line from the terminal with echo off, and puts the terminal back as it was.
std::string ReadWithoutEcho() {
  tcgetattr(STDIN_FILENO, &before_password);
  struct sigaction restore{}, saved[std::size(kPromptSignals)]{};
  restore.sa_handler = RestoreEchoAndEnd;
  sigemptyset(&restore.sa_mask);
  for (std::size_t i = 0; i < std::size(kPromptSignals); ++i) {
    sigaction(kPromptSignals[i], &restore, &saved[i]);
  }
  termios quiet = before_password;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  // Byte by byte from the descriptor, not through stdio: what is typed after the line stays
  // for the terminal front end, and a signal meanwhile reaches its handler at once (a read
  // it breaks is not taken for the end of the line).
  std::string line;
  for (char c;;) {
    const ssize_t got = read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n') break;
    line += c;
  }
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &before_password);
  for (std::size_t i = 0; i < std::size(kPromptSignals); ++i) {
    sigaction(kPromptSignals[i], &saved[i], nullptr);
  }
  return line;
}

}  // namespace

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
    std::optional<std::string> password = qx::FromUtf8Exactly(value);
    // A "?" in place of a character would be a wrong password that nobody typed.
    if (!password) {
      error = "the password in $" + *config.password_variable +
              " has a character outside Windows-1252 or is not UTF-8";
    }
    return password;
  }
  if (!config.ask_password) return std::string();
  if (isatty(STDIN_FILENO) == 0) {
    error = "the profile asks for the password, but standard input is not a terminal";
    return std::nullopt;
  }
  std::fputs("Contraseña: ", stderr);
  std::fflush(stderr);
  const std::string line = ReadWithoutEcho();
  std::fputs("\n", stderr);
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
  qx::siblings::qxrb::ClearVariables();
  for (const auto& [name, value] : config.variables) qx::siblings::qxrb::SetVariable(name, value);
}

}  // namespace qxdrm::apps
