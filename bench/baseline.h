// The floor every menu figure is read against: the 39 rows of the fixed catalogue copied into a
// vector of menu records, the least work any menu must do before it can show a row.
#pragma once

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include "qxdrm/menu/catalogue_data.h"
#include "qxdrm/menu/menu_entry.h"

namespace qx::bench {

inline std::vector<qxdrm::menu::MenuEntry> CopyCatalogueRows() {
  using qxdrm::menu::CatalogueRow;
  std::vector<qxdrm::menu::MenuEntry> rows;
  rows.reserve(std::size(qxdrm::menu::kAdministracion) + std::size(qxdrm::menu::kFacturacion) +
               std::size(qxdrm::menu::kAyuda));
  const auto copy = [&rows](const auto& table) {
    for (const CatalogueRow& row : table) {
      qxdrm::menu::MenuEntry& e = rows.emplace_back();
      e.TEXTO = row.texto;
      e.PROCEDIMIENTO = row.key;
      e.LEVEL = row.level;
    }
  };
  copy(qxdrm::menu::kAdministracion);
  copy(qxdrm::menu::kFacturacion);
  copy(qxdrm::menu::kAyuda);
  return rows;
}

inline void BM_Baseline_CopyCatalogueRows(benchmark::State& state) {
  for (auto _ : state) {
    auto rows = CopyCatalogueRows();
    benchmark::DoNotOptimize(rows.data());
    benchmark::ClobberMemory();
  }
}

// Median and the spread of the repetitions, for the README's table.
inline benchmark::internal::Benchmark* WithSpread(benchmark::internal::Benchmark* b) {
  return b
      ->ComputeStatistics("min",
                          [](const std::vector<double>& v) {
                            return *std::min_element(v.begin(), v.end());
                          })
      ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
      });
}

}  // namespace qx::bench
