/*
 * While the bus rests outside a cut scene, picks the nearest waiting stop and tells the player
 * where its box lies. The stops are collected once at the start, inactive ones too, since their
 * boxes are checked anew each frame. The offset to the chosen stop is split into sideways and
 * lengthwise parts and put into words; empty words hide the panel.
 */
#include "hud/parking_hint.h"

#include <cmath>

#include "bus/player_controller.h"
#include "hud/guidance.h"
#include "passengers/bus_stop.h"
#include "platform/ui/text.h"
#include "platform/vehicle/player_tag.h"

namespace game {

namespace {
std::string metres(float m) { return Guidance::distanceText(m); }
}  // namespace

std::string ParkingHint::Describe(glm::vec2 offset, bool square) {
  std::string words = "Green box";
  // Doubles as a flag: still a space after both axes means neither was worth naming. An offset of
  // (-3, 7) gives "Green box 3 m to your left, 7 m ahead".
  const char* joint = " ";
  if (std::abs(offset.x) >= kNegligible) {
    words += joint + metres(std::abs(offset.x)) + (offset.x > 0.f ? " to your right" : " to your left");
    joint = ", ";
  }
  if (std::abs(offset.y) >= kNegligible) {
    words += joint + metres(std::abs(offset.y)) + (offset.y > 0.f ? " ahead" : " behind");
    joint = ", ";
  }
  if (*joint == ' ') words += " right here";
  if (!square) words += " - line up with it";
  return words;
}

void ParkingHint::start() {
  stops_.clear();
  for (BusStop* stop : scene().findObjectsOfType<BusStop>(/*includeInactive=*/true)) stops_.push_back(stop->object().handle());
}

eng::SceneObject* ParkingHint::nearestWaitingStop(glm::vec3 at) const {
  eng::SceneObject* best = nullptr;
  // Starting at the range with a strict comparison leaves out a stop exactly that far away.
  float bestDistance = kRange;
  for (const auto& stop : stops_) {
    if (!stop) continue;
    const eng::SceneObject* marker = PlayerController::ParkingMarker(*stop);
    if (!marker || !marker->activeInHierarchy()) continue;
    const float d = glm::distance(at, stop->transform().position());
    if (d < bestDistance) {
      bestDistance = d;
      best = stop.get();
    }
  }
  return best;
}

float ParkingHint::gapAlong(const eng::SceneObject& bus, const eng::SceneObject& stop, float ahead) const {
  const Guidance* way = guidance.get();
  // The guidance's gap is never negative, so backing up supplies the sign that makes it read
  // "behind".
  if (way && way->target().get() == &stop) return way->backingUp() ? -way->boxGap() : way->boxGap();
  const eng::SceneObject* marker = PlayerController::ParkingMarker(stop);
  // Straight-line case: 12 m behind with half lengths 5 and 4 leaves a gap of 3, returned as -3.
  const float gap = Guidance::edgeGap(std::abs(ahead), marker ? Guidance::boxHalfLength(*marker) : 0.f,
                                      Guidance::busHalfLength(bus));
  return ahead < 0.f ? -gap : gap;
}

void ParkingHint::show(const std::string& words) {
  if (label && !words.empty()) label->setText(words);
  // True only when the panel's state disagrees with the words, so it is switched just on a change.
  if (panel && panel->activeSelf() == words.empty()) panel->setActive(!words.empty());
}

void ParkingHint::onDisable() {
  // Gone with the HUD, so it never comes back with stale words.
  show({});
}

void ParkingHint::update() {
  eng::SceneObject* shown = bus_.get(scene());
  const PlayerController* bus = shown ? shown->getComponent<PlayerController>() : nullptr;
  if (!bus || bus->iSCutScene || bus->speed() >= PlayerController::kRestSpeed) return show({});
  const eng::Transform& t = bus->transform();
  const eng::SceneObject* stop = nearestWaitingStop(t.position());
  if (!stop) return show({});
  const glm::vec3 d = stop->transform().position() - t.position();
  const glm::vec2 offset(glm::dot(d, t.right()), gapAlong(*shown, *stop, glm::dot(d, t.forward())));
  // Wraps the heading difference into -180 to 180: bus 350 and stop 10 give 880, then 160, then
  // -20, not 340.
  const float turn = std::fmod(t.eulerAngles().y - stop->transform().eulerAngles().y + 540.f, 360.f) - 180.f;
  const bool square = std::abs(turn) < bus->limit;
  show(Describe(offset, square));
}

}  // namespace game
