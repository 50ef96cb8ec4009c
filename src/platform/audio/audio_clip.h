#pragma once
// A sound in memory: mono float samples, -1..1.
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AudioClip {
  std::string name;
  /// Samples per second (the built-in clips use the mixer's 48000).
  int sampleRate = 48000;
  std::vector<float> samples;

  double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace eng
