#pragma once

// The menu's sound settings, every frame: the menu music is heard only while "IsMusicAuio" is 1,
// every other source of the menu scene only while "IsSoundAuio" is 1. The toggles themselves only
// store the settings; this is what makes them heard.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"

namespace game {

class MenuAudio : public eng::ComponentOf<MenuAudio> {
 public:
  MenuAudio() = default;
  MenuAudio(const MenuAudio& other);

  /// The menu music (scene reference).
  eng::Handle<eng::AudioSource> music;

  void update() override;
  void remapAfterClone(const eng::CloneMap& map) override;

 private:
  std::vector<eng::AudioSource*> sources_;  // reused: no allocation per frame
};

}  // namespace game
