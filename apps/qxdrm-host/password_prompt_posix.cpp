#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "password_prompt.h"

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

std::optional<std::string> ReadPassword(std::string& error) {
  if (isatty(STDIN_FILENO) == 0) {
    error = "the profile asks for the password, but standard input is not a terminal";
    return std::nullopt;
  }
  std::fputs("Contraseña: ", stderr);
  std::fflush(stderr);
  const std::string line = ReadWithoutEcho();
  std::fputs("\n", stderr);
  return line;
}

}  // namespace qxdrm::apps
