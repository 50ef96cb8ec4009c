#pragma once
// Sums the playing voices into interleaved stereo float frames at 48 kHz.
//
// Two threads meet here. The main thread describes the voices it wants once a frame
// (submit) and reads back where each one is (copyReports). The thread that owns the output
// (the shell's audio device callback; headless, the main thread itself) calls render or
// advance. Neither waits on the other for longer than a vector swap: rendering happens
// outside the hand-off lock.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace eng {

/// What the game wants of one voice this frame.
struct VoiceCommand {
  std::uint64_t id = 0;      ///< the source's instance id
  std::uint32_t serial = 0;  ///< bumps with every play(): a new serial restarts the voice
  AudioClipPtr clip;
  float gain = 1.f;   ///< 0 for a muted source
  float pitch = 1.f;  ///< playback rate
  float pan = 0.f;    ///< -1 left .. 1 right
  bool loop = false;
  bool paused = false;  ///< keeps its place, silent
};

/// Where a voice is after the latest render.
struct VoiceReport {
  std::uint64_t id = 0;
  std::uint32_t serial = 0;
  double seconds = 0.0;   ///< position in the clip
  bool finished = false;  ///< a one-shot that reached its end
};

class Mixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;

  Mixer() = default;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  /// Main thread: the complete set of voices wanted now. Voices left out stop. `voices` is
  /// consumed (its buffer is swapped for reuse).
  void submit(std::vector<VoiceCommand>& voices);

  /// Output thread: writes `frames` stereo frames (2 * frames floats) of the mix, -1..1.
  void render(float* out, int frames);
  /// Output thread: moves every voice on by `frames` without producing sound (headless).
  void advance(int frames);

  /// Main thread: the voices' positions after the latest render, sorted by id.
  void copyReports(std::vector<VoiceReport>& out) const;

  /// Overall loudness, 0..1 (any thread).
  void setMasterGain(float gain) { master_.store(gain < 0.f ? 0.f : (gain > 1.f ? 1.f : gain)); }
  float masterGain() const { return master_.load(); }

 private:
  struct Voice {
    VoiceCommand command;
    double position = 0.0;  // in clip samples
    float gain = 0.f;       // the gain reached at the end of the last block
    bool finished = false;
  };
  void step(float* out, int frames);
  void takePending();
  void publishReports();

  mutable std::mutex handoff_;  // pending_, fresh_, reports_
  std::vector<VoiceCommand> pending_;
  bool fresh_ = false;
  std::vector<VoiceReport> reports_;

  std::mutex render_;  // one output thread at a time
  std::vector<VoiceCommand> taken_;
  std::vector<Voice> voices_;
  std::vector<Voice> merged_;
  std::vector<VoiceReport> outgoing_;

  std::atomic<float> master_{0.8f};
};

}  // namespace eng
