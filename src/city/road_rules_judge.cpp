/*
 * Follows the tagged bus frame by frame and takes comfort from its PlayerController for broken
 * rules. While inside_ is -1, judge() gathers the signals shown towards the junction ahead and
 * checks the light at entry; after that it waits for the bus to leave and compares headings to
 * find a turn. Crossing walkers report hits through pedestrianStruck(). Penalties all pass through
 * penalise(), which sets the notice that update() later clears.
 */
#include "city/road_rules_judge.h"

#include <cmath>

#include "bus/player_controller.h"
#include "city/traffic_lights.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace game {

namespace {
unsigned bit(TurnSignals::Side s) { return 1u << static_cast<unsigned>(s); }
}  // namespace

void RoadRulesJudge::update() {
  eng::SceneObject* bus = bus_.get(scene());
  if (bus) judge(*bus);
  if (noticeUntil_ >= 0.0 && time().time() >= noticeUntil_) {
    showNotice({});
    noticeUntil_ = -1.0;
  }
}

void RoadRulesJudge::judge(eng::SceneObject& bus) {
  const TrafficLights* rules = lights.get();
  if (!rules) return;
  const glm::vec3 position = bus.transform().position();
  // A newly seen bus has no earlier position to measure from, so its first frame only records one.
  if (judged_.get() != &bus) {
    judged_ = eng::Handle<eng::SceneObject>(&bus);
    lastPosition_ = position;
    inside_ = approach_ = -1;
    sidesSeen_ = 0;
    return;
  }
  const float dt = time().deltaTime();
  const glm::vec3 moved = position - lastPosition_;
  lastPosition_ = position;
  const glm::vec3 forward = bus.transform().forward();
  const float heading = eng::Transform::headingFromQuat(bus.transform().rotation());
  // Moved far in one frame: put somewhere (a restart, the next trip), not driven.
  if (glm::length(moved) > 20.f) {
    inside_ = approach_ = -1;
    sidesSeen_ = 0;
    return;
  }
  // Metres this frame against 0.3 m/s: at a dt of 0.02 the bus must gain over 6 mm along its nose.
  // Standing, reversing or a stopped clock never counts as entering.
  const bool drivingOn = dt > 0.f && glm::dot(moved, forward) > 0.3f * dt;
  const TurnSignals* blinkers = signals.get();
  const unsigned shown = blinkers ? bit(blinkers->side()) & ~bit(TurnSignals::Side::None) : 0u;

  if (inside_ < 0) {
    const JunctionAhead next = rules->ahead(position, forward, kSignalReach, false);
    // Signals shown for one junction must not count for the next.
    if (next.junction != approach_) sidesSeen_ = 0;
    approach_ = next.junction;
    sidesSeen_ |= shown;
    const glm::vec3 front = position + forward * kFrontReach;
    const int j = rules->plan.junctionAt({front.x, front.z});
    if (j < 0 || !drivingOn) return;
    if (j != approach_) sidesSeen_ = 0;  // came in some other way (out of a car park, say)
    inside_ = j;
    entryHeading_ = heading;
    const int road = rules->plan.arrivalRoad(j, glm::vec2(forward.x, forward.z));
    // Looked at only on entry, so a light that turns red once the front is in costs nothing.
    if (rules->lightFor(j, road) == Light::Red) {
      ++redLights_;
      penalise(bus, kRedLightCost, kRedLightNotice);
    }
    return;
  }
  sidesSeen_ |= shown;
  const glm::vec3 front = position + forward * kFrontReach;
  // At entry only the front is in, and on the way out the middle is last, so either keeps the bus
  // inside.
  if (rules->plan.junctionAt({position.x, position.z}, 1.f) == inside_ ||
      rules->plan.junctionAt({front.x, front.z}) == inside_) {
    return;
  }
  // Out of the junction: which way did it take?
  const float turned = wrap180(heading - entryHeading_);
  // In at heading 350 and out at 80 gives -270, wrapped to 90: a right turn. Having shown that
  // side at any moment on the way is enough.
  if (std::fabs(turned) >= kTurnDegrees) {
    const TurnSignals::Side side = turned > 0.f ? TurnSignals::Side::Right : TurnSignals::Side::Left;
    if ((sidesSeen_ & bit(side)) == 0) {
      ++unsignalled_;
      penalise(bus, kNoSignalCost, kNoSignalNotice);
    }
  }
  inside_ = approach_ = -1;
  sidesSeen_ = 0;
}

void RoadRulesJudge::penalise(eng::SceneObject& bus, float cost, const char* words, float seconds) {
  if (auto* pc = bus.getComponent<PlayerController>()) pc->pessengerComfort -= cost;
  showNotice(words);
  debugLog(std::string("Road rules: ") + words);
  // A newer notice replaces the current one and its end time.
  noticeUntil_ = time().time() + seconds;
}

void RoadRulesJudge::pedestrianStruck(eng::SceneObject& bus) {
  auto* pc = bus.getComponent<PlayerController>();
  if (!pc || pc->pessengerComfort <= 0.f) return;  // once: the trip has already failed
  ++struck_;
  // All the comfort there is: the bus's own rule then fails the trip.
  penalise(bus, pc->pessengerComfort, kStruckNotice, 2.f * kNoticeSeconds);
}

// Empty words blank the label and hide its panel.
void RoadRulesJudge::showNotice(const std::string& words) {
  eng::Text* t = notice.get();
  if (!t) return;
  if (t->text() != words) t->setText(words);
  if (eng::Transform* panel = t->object().transform().parent()) {
    const bool on = !words.empty();
    if (panel->object().activeSelf() != on) panel->object().setActive(on);
  }
}

}  // namespace game
