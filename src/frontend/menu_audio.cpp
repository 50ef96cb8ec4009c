#include "frontend/menu_audio.h"

#include <vector>

#include "platform/audio/audio_system.h"
#include "state/save_keys.h"

namespace game {

MenuAudio::MenuAudio(const MenuAudio& other) : eng::ComponentOf<MenuAudio>(other), music(other.music) {}

void MenuAudio::remapAfterClone(const eng::CloneMap& map) { music = map.remap(music); }

void MenuAudio::update() {
  const bool musicOn = store().read(keys::IsMusicAuio) == 1;
  const bool soundOn = store().read(keys::IsSoundAuio) == 1;
  std::vector<eng::AudioSource*> sources;
  eng::AudioSystem::findSources(scene(), sources);
  const eng::AudioSource* menuMusic = music.get();
  for (eng::AudioSource* source : sources) source->mute = !(source == menuMusic ? musicOn : soundOn);
}

}  // namespace game
