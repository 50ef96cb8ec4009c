/*
 * Collects frame times per scene and reduces them to percentiles only when the JSON is built, so
 * memory grows with each frame added. Heap use is instead sampled along the way into a single
 * running peak, which the report compares with one last reading.
 */
#include "platform/app/frame_stats.h"


#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/files/output_file.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

Percentiles percentilesOf(std::vector<double> samples) {
  Percentiles p;
  p.frames = samples.size();
  if (samples.empty()) return p;
  std::sort(samples.begin(), samples.end());
  const auto rank = [&](double q) {
    // Ranks count from 1, hence the final - 1: with 4 samples p99 gives ceil(3.96) = 4, so index
    // 3, the slowest frame.
    const auto k = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples.size())));
    return samples[std::clamp<std::size_t>(k, 1, samples.size()) - 1];
  };
  p.median = rank(0.5);
  p.p90 = rank(0.9);
  p.p99 = rank(0.99);
  return p;
}

MemoryUse memoryUse() {
  constexpr double kMiB = 1024.0 * 1024.0;
  MemoryUse m;
  rusage usage{};
  // Linux gives ru_maxrss in KiB, so one division yields MiB.
  if (getrusage(RUSAGE_SELF, &usage) == 0) m.peakResidentMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (statm >> pages >> resident) m.residentMiB = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMiB;
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  // Blocks malloc maps directly are counted in hblkhd, not in uordblks, so large allocations need
  // both.
  m.heapMiB = static_cast<double>(info.uordblks + info.hblkhd) / kMiB;
#endif
  return m;
}

void FrameStats::add(const std::string& scene, double milliseconds) {
  constexpr std::size_t kMemoryEvery = 30;
  frames_[scene].push_back(milliseconds);
  // The counter spans all scenes and is tested before it grows: frames 1, 31, 61 sample.
  if (added_++ % kMemoryEvery == 0) sampleMemory();
}

void FrameStats::sampleMemory() { peakHeapMiB_ = std::max(peakHeapMiB_, memoryUse().heapMiB); }

std::string FrameStats::json() const {
  nlohmann::json out;
  // Keeps "scenes" an empty object rather than null when no frame was added.
  out["scenes"] = nlohmann::json::object();
  for (const auto& [scene, times] : frames_) {
    const Percentiles p = percentilesOf(times);
    out["scenes"][scene] = {{"frames", p.frames}, {"median_ms", p.median}, {"p90_ms", p.p90}, {"p99_ms", p.p99}};
  }
  const MemoryUse m = memoryUse();
  out["memory"] = {{"peak_resident_MiB", m.peakResidentMiB}, {"peak_heap_MiB", std::max(peakHeapMiB_, m.heapMiB)}};
  return out.dump(2);
}

bool FrameStats::write(const std::filesystem::path& file, std::string& error) const {
  // An empty string means success; `error` is left untouched then.
  if (const std::string why = writeWholeFile(file, json() + "\n"); !why.empty()) {
    error = "cannot write the frame statistics to " + file.string() + ": " + why;
    return false;
  }
  return true;
}

}  // namespace eng
