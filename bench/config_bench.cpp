// A variables file of 100,000 lines read and put in force, as --variables does before anything
// starts, beside reading the same file whole into memory: the least any reader must do.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "host_config.h"
#include "host_options.h"

namespace {

constexpr int kLines = 100000;

const std::string& VariablesFile() {
  static const std::string path = [] {
    std::string p = "/tmp/qx-bench-variables-" + std::to_string(getpid());
    std::ofstream out(p);
    for (int i = 0; i < kLines; ++i) out << "VAR:" << i << "=" << i << "\n";
    return p;
  }();
  return path;
}

void BM_Baseline_ReadTheFileWhole(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(VariablesFile());
    std::stringstream text;
    text << in.rdbuf();
    benchmark::DoNotOptimize(text.str().data());
  }
}

void BM_VariablesReadAndPutInForce(benchmark::State& state) {
  qxdrm::apps::HostOptions options;
  options.variables = VariablesFile();
  for (auto _ : state) {
    std::string error;
    const std::optional<qxdrm::apps::HostConfig> config = qxdrm::apps::LoadConfig(options, error);
    if (!config) {
      state.SkipWithError(error.c_str());
      return;
    }
    qxdrm::apps::ApplyConfig(*config, "");
  }
}

}  // namespace

BENCHMARK(BM_Baseline_ReadTheFileWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariablesReadAndPutInForce)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(VariablesFile().c_str());
  return 0;
}
