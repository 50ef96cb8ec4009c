#pragma once
// A sound on a scene object: one clip, played once or looped, with its own volume and mute.
// Only sources that are enabled on active objects sound; disabling one stops it. Under the
// global pause (AudioSystem::setPaused) a playing source keeps its place but is silent.
#include <cstdint>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/scene/engine.h"

namespace eng {

class AudioSource final : public ComponentOf<AudioSource> {
 public:
  AudioSource() = default;
  /// A copy takes the settings; it starts stopped (playOnAwake may start it).
  AudioSource(const AudioSource& other);

  AudioClipPtr clip;
  bool loop = false;
  /// 0..1.
  float volume = 1.f;
  /// A muted source goes on playing, inaudibly.
  bool mute = false;
  /// Starts playing each time the source is enabled on an active object.
  bool playOnAwake = true;
  /// Playback rate: 2 plays an octave higher and twice as fast.
  float pitch = 1.f;
  /// -1 left .. 1 right.
  float panStereo = 0.f;

  /// Plays the clip from its beginning (restarts it if already playing). A source that is
  /// disabled or on an inactive object cannot play; the attempt is logged.
  void play();
  void stop();
  /// Playing and not yet finished (a looping source plays until stopped). True while paused.
  bool isPlaying() const { return playing_; }
  /// Seconds into the clip, as of the mixer's latest report.
  double playbackTime() const { return time_; }

  void onEnable() override;
  void onDisable() override;

  // For the audio system.
  std::uint32_t playSerial() const { return serial_; }
  void applyReport(const VoiceReport& report);

 private:
  bool playing_ = false;
  std::uint32_t serial_ = 0;
  double time_ = 0.0;
};

}  // namespace eng
