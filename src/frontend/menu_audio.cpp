/*
 * Sets the mute flag of each audio source found in the scene from two saved settings, searching
 * anew on every update so that sources added later follow them too.
 */
#include "frontend/menu_audio.h"

#include "platform/audio/audio_system.h"
#include "state/save_keys.h"

namespace game {

// Leaves sources_ behind, as update() refills it; remapAfterClone() then redirects the copied
// handle.
MenuAudio::MenuAudio(const MenuAudio& other) : eng::ComponentOf<MenuAudio>(other), music(other.music) {}

void MenuAudio::remapAfterClone(const eng::CloneMap& map) { music = map.remap(music); }

void MenuAudio::update() {
  const bool musicOn = store().read(keys::IsMusicAuio) == 1;
  const bool soundOn = store().read(keys::IsSoundAuio) == 1;
  sources_.clear();
  eng::AudioSystem::findSources(scene(), sources_);
  // With no music set, all sources follow the sound setting.
  const eng::AudioSource* menuMusic = music.get();
  for (eng::AudioSource* source : sources_) source->mute = !(source == menuMusic ? musicOn : soundOn);
}

}  // namespace game
