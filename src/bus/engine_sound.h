#pragma once
#include "platform/scene/engine.h"

namespace eng {
class AudioSource;
}  // namespace eng

namespace game {

/// The bus's engine note: pitch follows the revolutions while the engine runs.
class EngineSound : public eng::ComponentOf<EngineSound> {
 public:
  eng::Handle<eng::AudioSource> source;
  void update() override;
};

}  // namespace game
