/*
 * Maps engine revolutions to the source's pitch and volume, using the idle pitch and a lower
 * volume while the vehicle controller is inactive.
 */
#include "bus/engine_sound.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/vehicle/vehicle_controller.h"

namespace game {

void EngineSound::update() {
  eng::AudioSource* s = source.get();
  const auto* v = object().getComponent<eng::VehicleController>();
  if (!s || !v) return;
  const float idle = std::max(1.f, v->settings.idleRpm);
  const float revs = v->isActiveAndEnabled() ? std::max(v->engineRpm(), idle) : idle;
  // With idle 800 and maximum 2400, 1600 rpm gives 0.7 + 0.6 * 0.5 = 1.0.
  s->pitch = std::clamp(0.7f + 0.6f * (revs - idle) / std::max(1.f, v->settings.maxRpm - idle), 0.7f, 1.4f);
  s->volume = v->isActiveAndEnabled() ? 0.55f : 0.3f;
}

}  // namespace game
