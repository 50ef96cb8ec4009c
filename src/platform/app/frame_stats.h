#pragma once
// Frame times per scene and the process's memory, for `--frame-stats`: the game writes the
// median, 90th and 99th percentile of each scene's frames as JSON when it exits.
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace eng {

struct Percentiles {
  std::size_t frames = 0;
  double median = 0.0;  ///< milliseconds
  double p90 = 0.0;
  double p99 = 0.0;
};

/// Nearest-rank percentiles of `samples` (all zero when empty).
Percentiles percentilesOf(std::vector<double> samples);

/// Resident and heap memory of this process, mebibytes.
struct MemoryUse {
  double residentMiB = 0.0;  ///< now (Linux /proc), 0 where unknown
  double peakResidentMiB = 0.0;  ///< the kernel's high-water mark
  double heapMiB = 0.0;  ///< bytes malloc has handed out and not had back, 0 where unknown
};
MemoryUse memoryUse();

class FrameStats {
 public:
  /// One frame of `scene` took `milliseconds` of real time. Every 30th frame also samples the
  /// heap in use (reading it walks malloc's free lists: too dear for every frame).
  void add(const std::string& scene, double milliseconds);
  /// Reads the heap in use and keeps the highest seen.
  void sampleMemory();
  double peakHeapMiB() const { return peakHeapMiB_; }
  /// {"scenes": {name: {frames, median_ms, p90_ms, p99_ms}}, "memory": {peak_resident_MiB, peak_heap_MiB}}
  std::string json() const;
  /// Writes json() to `file`; false with `error` filled when it cannot.
  bool write(const std::filesystem::path& file, std::string& error) const;

 private:
  std::map<std::string, std::vector<double>> frames_;
  double peakHeapMiB_ = 0.0;
  std::size_t added_ = 0;
};

}  // namespace eng
