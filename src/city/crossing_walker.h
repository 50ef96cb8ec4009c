#pragma once
// Someone on foot who goes back and forth over one crossing: they wait on the pavement, step
// out on their own green (or where there are no lights, when the road is clear), walk over,
// and rest a while on the other side. Traffic waits while they are on it; the bus hitting one
// ends the trip.
//
// The figure has no body of its own (dozens of them would weigh on every physics step): while
// it walks it watches for the bus's body box reaching it. Its AnimationController's walk
// ("aniSpeed") carries it forward.
#include "platform/scene/engine.h"
#include "platform/scene/held_tag.h"
#include "platform/vehicle/player_tag.h"

namespace eng {
class AnimationController;
}  // namespace eng

namespace game {

class RoadRulesJudge;
class TrafficLights;

class CrossingWalker : public eng::ComponentOf<CrossingWalker> {
 public:
  /// The walk's "aniSpeed" for TrafficLights::kWalkPace.
  static constexpr float kWalkAnim = 0.35f;
  /// Metres from an end within which the figure stands on the pavement (at kerb height).
  static constexpr float kPavement = 0.9f;
  /// Seconds between looks at the road while waiting (looking costs a pass over the traffic).
  static constexpr float kLookEvery = 0.4f;
  /// Seconds the walk's animation runs on after a crossing, for the figure to come to rest.
  static constexpr float kSettleSeconds = 0.6f;

  // Scene setup.
  eng::Handle<TrafficLights> lights;
  eng::Handle<RoadRulesJudge> judge;
  eng::Handle<eng::AnimationController> anim;
  int crossing = -1;
  /// Seconds of rest on the pavement after each crossing.
  float restSeconds = 5.f;
  /// Top of the pavement, metres.
  float kerbHeight = 0.15f;

  bool walking() const { return walking_; }

  void start() override;
  void update() override;
  void onDisable() override;

 private:
  void setWalking(bool walking);
  void face(glm::vec3 target);
  /// The bus's body box holds the figure while the bus moves.
  bool struck(const eng::SceneObject& bus) const;
  int end_ = 0;  // the end it stands at, or walks from
  bool walking_ = false;
  double restUntil_ = 0.0;
  double nextLook_ = 0.0;
  eng::HeldTag bus_{eng::kPlayerTag};
};

}  // namespace game
