// What the host keeps of windows that have closed: its resident memory and open descriptors
// after warming up, and again after 1000 more menus opened and closed, run headless from a
// script (the peak memory of a run with them against one without; descriptors looked at as it
// runs) and in a pseudo-terminal (F9, then Alt+F4). One sample each: a count, not a time.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "pty_session.h"

extern char** environ;

namespace {

constexpr int kWarmUp = 200;
constexpr int kWindows = 1000;

struct Usage {
  long rss_kb = 0;
  long descriptors = 0;
};

Usage UsageOf(pid_t pid) {
  Usage usage;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) usage.rss_kb = std::atol(line.c_str() + 6);
  }
  if (DIR* fds = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
    while (dirent* entry = readdir(fds)) usage.descriptors += entry->d_name[0] != '.' ? 1 : 0;
    closedir(fds);
  }
  return usage;
}

void Report(benchmark::State& state, const Usage& warm, const Usage& after) {
  state.counters["rss_kb_per_1000"] = static_cast<double>(after.rss_kb - warm.rss_kb) * 1000 / kWindows;
  state.counters["fds_per_1000"] = static_cast<double>(after.descriptors - warm.descriptors) * 1000 / kWindows;
  state.counters["rss_kb_warm"] = static_cast<double>(warm.rss_kb);
}

std::string Cycles(int count) {
  std::string steps;
  for (int i = 0; i < count; ++i) steps += "open menu\nwait window Facturacion 2\nclose\nexpect windows 1\n";
  return steps;
}

bool Contains(const std::string& file, const std::string& text) {
  std::ifstream in(file);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return all.find(text) != std::string::npos;
}

// The host run headless from a script of `cycles` menus opened and closed after the warm-up:
// its peak resident memory at its end (the kernel's count), and the most descriptors it held
// after the warm-up, looked at as it ran.
struct ScriptRun {
  long peak_rss_kb = 0;
  long warm_descriptors = 0;
  long most_descriptors = 0;
};

bool RunScript(const std::string& folder, int cycles, ScriptRun& run) {
  const std::string script = folder + "/soak.qxs", journal = folder + "/journal";
  std::remove(journal.c_str());
  std::ofstream(script) << "wait window Facturacion\n"
                        << Cycles(kWarmUp) << "note warm\n" << Cycles(cycles) << "quit\n";
  std::string host = QXDRM_HOST, option = "--script", journal_option = "--journal";
  std::string script_path = script, journal_path = journal;
  char* argv[] = {host.data(), option.data(), script_path.data(), journal_option.data(), journal_path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, host.c_str(), &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return false;
  bool warm = false;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (!warm && Contains(journal, "script note warm")) {
      warm = true;
      run.warm_descriptors = run.most_descriptors = UsageOf(pid).descriptors;
    } else if (warm) {
      run.most_descriptors = std::max(run.most_descriptors, UsageOf(pid).descriptors);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.peak_rss_kb = usage.ru_maxrss;
  std::remove(script.c_str());
  std::remove(journal.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Peak memory of a run with 1000 more menus against one without them: what they left behind.
void BM_SoakScriptMode(benchmark::State& state) {
  char folder[] = "/tmp/qx-soak-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    ScriptRun warm_only, longer;
    if (!RunScript(folder, 0, warm_only) || !RunScript(folder, kWindows, longer)) {
      state.SkipWithError("the script did not run through");
      break;
    }
    Report(state, Usage{warm_only.peak_rss_kb, longer.warm_descriptors},
           Usage{longer.peak_rss_kb, longer.most_descriptors});
  }
  rmdir(folder);
}

void BM_SoakTerminal(benchmark::State& state) {
  using namespace std::chrono_literals;
  for (auto _ : state) {
    qx::bench::PtySession session({QXDRM_HOST}, 100, 50);
    if (!session.Started() || !session.Settle(100ms)) {
      state.SkipWithError("the host drew nothing");
      break;
    }
    bool ok = true;
    const auto cycles = [&](int count) {
      for (int i = 0; i < count && ok; ++i) {
        session.Send("\x1b[20~");  // F9: another menu
        ok = session.Settle(5ms, 2000ms).has_value();
        session.Send("\x1b[1;3S");  // Alt+F4: its close box
        ok = ok && session.Settle(5ms, 2000ms).has_value();
      }
    };
    cycles(kWarmUp);
    const Usage warm = UsageOf(session.Pid());
    cycles(kWindows);
    const Usage after = UsageOf(session.Pid());
    session.Send("\x1b[21~");  // F10
    if (!ok) {
      state.SkipWithError("a menu did not open or close");
      break;
    }
    Report(state, warm, after);
  }
}

BENCHMARK(BM_SoakScriptMode)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SoakTerminal)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
