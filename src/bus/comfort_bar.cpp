#include "bus/comfort_bar.h"

#include <algorithm>

#include "bus/player_controller.h"
#include "platform/ui/image.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/player_tag.h"

namespace game {

float ComfortBar::Fill(float comfort) { return std::clamp(comfort / 100.f, 0.f, 1.f); }

void ComfortBar::start() {
  if (eng::SceneObject* bus = scene().findWithTag(eng::kPlayerTag)) player = bus->getComponent<PlayerController>();
}

void ComfortBar::update() {
  if (!player) return;
  const float comfort = player->pessengerComfort;
  if (passengerMode) passengerMode->setFillAmount(Fill(comfort));
  // The kit's dashboard keeps a comfort slot of its own; keep it in step with the bar.
  if (auto* dashboard = object().getComponent<eng::Dashboard>()) dashboard->setComfort(comfort);
}

}  // namespace game
