#pragma once
// Applies, every frame, the player's music and sound settings and the station ambience to
// every audio source of the gameplay scene:
//   music    muted unless "IsMusicAuio" is 1 and the time scale is exactly 1
//   s = "IsStationBackground"
//     s = 1, sound on   everything but the ambience muted (music too); ambience started once
//     s = 0, sound on   everything but the ambience and the music unmuted; ambience stopped once
//     s = 0 or 1, sound off   everything but the music muted, ambience included
//     any other s       nothing more
// Sources are found by a fresh scan every frame, so sources made during play follow the rules
// from their first frame on.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"

namespace game {

class AudioController : public eng::ComponentOf<AudioController> {
 public:
  AudioController() = default;
  /// A copy takes the two sources; it has not started the ambience.
  AudioController(const AudioController& other);

  eng::Handle<eng::AudioSource> BackGroundMusic;
  eng::Handle<eng::AudioSource> StationBackground;
  /// This frame's scan: every audio source on an active object, music and ambience included.
  /// Emptied once the frame's rules are applied, so it never outlives its frame.
  std::vector<eng::AudioSource*> Audios;
  /// The ambience was started here and not stopped since.
  bool isStationBackgroundPlaying = false;

  void update() override;
  void remapAfterClone(const eng::CloneMap& map) override;

 private:
  void scan();
  /// Scans; every source but the music gets `isMute`.
  void SetVolumeMute(bool isMute);
};

}  // namespace game
