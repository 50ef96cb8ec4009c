#pragma once
// The audio service: the global pause, the scene's sources, the built-in clips
// and the mixer. Once a frame (endFrame) it hands the mixer the voices of every playing
// source on an active object.
//
// With a device attached (the desktop shell), the device's callback pulls frames with
// mixer().render from its own thread; close the device before the engine goes. Headless,
// the system moves the mixer on by each frame's real time itself, without producing sound,
// so one-shots still finish.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/audio/mixer.h"
#include "platform/scene/engine_system.h"

namespace eng {

class Scene;

class AudioSystem final : public EngineSystem {
 public:
  /// Global pause: every source keeps its place and is silent until unpaused.
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  /// Appends every audio source on an active object of `scene` (enabled or not) to `out`.
  static void findSources(const Scene& scene, std::vector<AudioSource*>& out);

  Mixer& mixer() { return mixer_; }
  /// The built-in clip, made on first use.
  AudioClipPtr clip(BuiltinClip which) { return clips_.get(which); }
  /// Starts making every built-in clip on a thread of its own (the game does at start-up).
  void prepareClipsInBackground() { clips_.prepareInBackground(); }

  void setDeviceAttached(bool attached) { deviceAttached_ = attached; }
  bool deviceAttached() const { return deviceAttached_; }

  void endFrame(Engine& engine) override;

 private:
  Mixer mixer_;
  ClipLibrary clips_;
  bool paused_ = false;
  bool deviceAttached_ = false;
  double headlessCarry_ = 0.0;  // fractions of a sample frame between frames
  std::vector<AudioSource*> sources_;
  std::vector<VoiceCommand> commands_;
  std::vector<VoiceReport> reports_;
};

}  // namespace eng
