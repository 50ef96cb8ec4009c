/*
 * Each update reads the saved settings, sets the music's mute flag, then, for a station value of 0
 * or 1, scans the scene and sets the flags of the other sources. The order matters: at a stop with
 * sound on, the later loop overrides the flag the music was given first. The playing flag carries
 * over between frames, so the ambience is started or stopped on a change and not every frame.
 */
#include "hud/audio_controller.h"

#include "platform/audio/audio_system.h"
#include "state/save_keys.h"

namespace game {

AudioController::AudioController(const AudioController& other)
    : eng::ComponentOf<AudioController>(other),
      BackGroundMusic(other.BackGroundMusic),
      StationBackground(other.StationBackground) {}

void AudioController::remapAfterClone(const eng::CloneMap& map) {
  // The copied handles came from the original, so both go through the clone map.
  BackGroundMusic = map.remap(BackGroundMusic);
  StationBackground = map.remap(StationBackground);
}

void AudioController::scan() {
  Audios.clear();
  eng::AudioSystem::findSources(scene(), Audios);
}

void AudioController::SetVolumeMute(bool isMute) {
  scan();
  eng::AudioSource* music = BackGroundMusic.get();
  for (eng::AudioSource* a : Audios) {
    if (a != music) a->mute = isMute;
  }
}

void AudioController::update() {
  const eng::SaveStore& saved = store();
  const bool musicOn = saved.read(keys::IsMusicAuio) == 1;
  const bool soundOn = saved.read(keys::IsSoundAuio) == 1;
  const std::int32_t station = saved.read(keys::IsStationBackground);

  if (eng::AudioSource* music = BackGroundMusic.get()) music->mute = !(musicOn && time().timeScale() == 1.f);

  if (station == 1 || station == 0) {
    // With sound off the ambience is neither started nor stopped, and its playing flag stays as it
    // was.
    if (!soundOn) {
      SetVolumeMute(true);
    } else {
      const bool atStop = station == 1;
      scan();
      eng::AudioSource* ambience = StationBackground.get();
      eng::AudioSource* music = BackGroundMusic.get();
      for (eng::AudioSource* a : Audios) {
        // Away from a stop the music keeps the music setting's flag: sound on must not switch
        // it back on when the player has turned it off.
        if (a != ambience && (a != music || atStop)) a->mute = atStop;
      }
      if (atStop && !isStationBackgroundPlaying) {
        if (ambience) ambience->play();
        isStationBackgroundPlaying = true;
      } else if (!atStop && isStationBackgroundPlaying) {
        if (ambience) ambience->stop();
        isStationBackgroundPlaying = false;
      }
    }
  }
  Audios.clear();
}

}  // namespace game
