/*
 * Asks the traffic lights each frame for the junction ahead of the bus, then lights one lamp and
 * writes the distance. The junction and road from that answer pick the light to read. Without
 * lights, bus or panel, or with no junction found, the panel is hidden and its lamps and words
 * keep their last state.
 */
#include "hud/light_ahead.h"

#include <cmath>
#include <string>

#include "city/traffic_lights.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

namespace {
constexpr eng::Color kLit[] = {{1.f, 0.16f, 0.1f, 1.f}, {1.f, 0.68f, 0.08f, 1.f}, {0.25f, 1.f, 0.45f, 1.f}};
constexpr eng::Color kDark{0.16f, 0.17f, 0.2f, 1.f};
}  // namespace

void LightAhead::hide() {
  if (eng::SceneObject* p = panel.get(); p && p->activeSelf()) p->setActive(false);
}

void LightAhead::update() {
  const TrafficLights* rules = lights.get();
  const eng::SceneObject* bus = bus_.get(scene());
  eng::SceneObject* box = panel.get();
  if (!rules || !bus || !box) {
    hide();
    return;
  }
  const JunctionAhead next = rules->ahead(bus->transform().position(), bus->transform().forward(), kRange, true);
  if (next.junction < 0) {
    hide();
    return;
  }
  if (!box->activeSelf()) box->setActive(true);
  const Light light = rules->lightFor(next.junction, next.road);
  // Red, Amber, Green in the lamps' order (top to bottom).
  const int lit = light == Light::Red ? 0 : light == Light::Amber ? 1 : 2;
  for (int i = 0; i < 3; ++i) {
    if (eng::Image* lamp = lamps[static_cast<std::size_t>(i)].get()) lamp->setColor(i == lit ? kLit[i] : kDark);
  }
  if (eng::Text* t = metres.get()) {
    // Rounded to whole metres: 12.6 reads "13 m", and the text is set again only when that number
    // changes.
    const std::string words = std::to_string(static_cast<int>(std::round(next.metres))) + " m";
    if (t->text() != words) t->setText(words);
  }
}

}  // namespace game
