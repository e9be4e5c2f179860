#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

namespace qx::testing {

// Runs a program without a shell, its output collected; killed if it outlives the timeout.
Outcome RunProgram(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
                   const std::vector<std::string>& environment) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  std::vector<char*> env;
  // The test's own value of a variable in place of the one inherited: getenv takes the first.
  const auto overridden = [&](std::string_view inherited) {
    for (const std::string& e : environment) {
      const std::size_t name = e.find('=');
      if (inherited.substr(0, name + 1) == std::string_view(e).substr(0, name + 1)) return true;
    }
    return false;
  };
  for (char** e = environ; *e != nullptr; ++e) {
    if (!overridden(*e)) env.push_back(*e);
  }
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  Outcome outcome;
  if (spawned != 0) {
    close(out[0]);
    return outcome;
  }
  // Reads while it runs, so a full pipe never holds it up; what it leaves running (tmux's
  // server keeps the pipe) is not waited for.
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  const auto drain = [&] {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) outcome.output.append(buffer, static_cast<std::size_t>(n));
  };
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      status = -1;
      break;
    }
    pollfd readable{out[0], POLLIN, 0};
    poll(&readable, 1, 10);
    drain();
  }
  drain();
  close(out[0]);
  if (status != -1 && WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
  return outcome;
}


std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  // A file that cannot be opened gives an empty string.
  text << in.rdbuf();
  return text.str();
}

}  // namespace qx::testing
