// Cost of the save store as the game uses it: reads every frame, flags rewritten with the value
// they already hold every physics step, and the occasional real change that must reach the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/sqlite_save_store.h"

namespace {

namespace fs = std::filesystem;

/// A store in a fresh folder on the temporary disk, holding about as many keys as the game uses.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (fs::temp_directory_path() / "citybus-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    auto opened = eng::SqliteSaveStore::open(dir_ / "save.db", log_);
    if (!opened.store) std::abort();
    store_ = std::move(opened.store);
    for (const char* key : {"TotalCash", "SelectedPlayer", "CurrentLevel", "SelectedPath", "RouteSelected",
                            "HitTrigger", "Restart", "NewPlay", "OldCity", "OldPath", "IsMusicAuio", "IsSoundAuio",
                            "isMusicSet", "Controller", "Instruction", "IsStationBackground"}) {
      store_->write(key, 1);
    }
    for (int i = 0; i < 16; ++i) store_->write("RouteLock" + std::to_string(i), 1);
    for (int i = 0; i < 10; ++i) store_->write("PlayerLock" + std::to_string(i), 1);
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  eng::SqliteSaveStore& store() { return *store_; }

 private:
  fs::path dir_;
  eng::Log log_;
  std::unique_ptr<eng::SqliteSaveStore> store_;
};

void BM_ReadExistingKey(benchmark::State& state) {
  BenchStore s;
  const std::vector<std::string> keys = {"TotalCash", "IsStationBackground", "RouteLock3", "HitTrigger"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.store().read(keys[i++ & 3]));
  }
}
BENCHMARK(BM_ReadExistingKey)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WriteUnchangedValue(benchmark::State& state) {
  BenchStore s;
  for (auto _ : state) s.store().write("IsStationBackground", 1);
  if (s.store().rowsWritten() > 100) state.SkipWithError("unchanged writes reached SQL");
}
BENCHMARK(BM_WriteUnchangedValue)->Repetitions(5)->ReportAggregatesOnly(true);

// Each write commits and syncs; the median of single writes is the figure that matters.
void BM_WriteChangedValue(benchmark::State& state) {
  BenchStore s;
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(state.max_iterations));
  std::int32_t value = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    s.store().write("TotalCash", ++value);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p90_us"] = micros[micros.size() * 9 / 10];
}
BENCHMARK(BM_WriteChangedValue)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
