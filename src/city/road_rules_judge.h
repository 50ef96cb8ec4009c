#pragma once
// Holds the bus to the city's rules, as its passengers would: crossing a junction's line on red,
// or turning at a junction without signalling that way, upsets them (comfort falls, as it does
// in a collision) and a short line on screen says why. Hitting someone on a crossing ends the trip.
#include <string>

#include <glm/glm.hpp>

#include "city/turn_signals.h"
#include "platform/scene/engine.h"
#include "platform/scene/held_tag.h"
#include "platform/vehicle/player_tag.h"

namespace eng {
class Text;
}

namespace game {

class TrafficLights;

class RoadRulesJudge : public eng::ComponentOf<RoadRulesJudge> {
 public:
  /// Comfort lost for a red light run and for a turn without the signal.
  static constexpr float kRedLightCost = 10.f;
  static constexpr float kNoSignalCost = 5.f;
  /// Degrees between the headings in and out of a junction that make a turn.
  static constexpr float kTurnDegrees = 45.f;
  /// Metres before a junction from which a signal given counts for the turn there.
  static constexpr float kSignalReach = 60.f;
  /// From the bus's middle to where its front is judged, metres.
  static constexpr float kFrontReach = 5.f;
  /// Seconds a notice stays on screen.
  static constexpr float kNoticeSeconds = 3.f;
  static constexpr const char* kRedLightNotice = "Red light run: the passengers are upset";
  static constexpr const char* kNoSignalNotice = "Turned without signalling: the passengers are upset";
  static constexpr const char* kStruckNotice = "You hit someone on a crossing: the trip has failed";
  /// The bus touching someone on foot slower than this (m/s) only brushes them.
  static constexpr float kStrikeSpeed = 0.5f;

  // Scene references.
  eng::Handle<TrafficLights> lights;
  eng::Handle<TurnSignals> signals;
  /// The notice's label; its parent is the notice's panel.
  eng::Handle<eng::Text> notice;

  /// The bus hit someone on a crossing: the trip fails the way it does when comfort runs out,
  /// and the notice says why.
  void pedestrianStruck(eng::SceneObject& bus);

  /// Times each rule was broken since the scene started.
  int redLightsRun() const { return redLights_; }
  int turnsWithoutSignal() const { return unsignalled_; }
  int pedestriansStruck() const { return struck_; }

  void update() override;

 private:
  void judge(eng::SceneObject& bus);
  void penalise(eng::SceneObject& bus, float cost, const char* words, float seconds = kNoticeSeconds);
  void showNotice(const std::string& words);
  eng::HeldTag bus_{eng::kPlayerTag};
  eng::Handle<eng::SceneObject> judged_;  // the bus the state below belongs to
  glm::vec3 lastPosition_{0.f};
  int inside_ = -1;          // the junction the bus's front entered, until its middle leaves
  float entryHeading_ = 0.f;
  int approach_ = -1;        // the junction ahead whose signal sides are being gathered
  unsigned sidesSeen_ = 0;   // bits of TurnSignals::Side shown on the way to and through it
  double noticeUntil_ = -1.0;
  int redLights_ = 0;
  int unsignalled_ = 0;
  int struck_ = 0;
};

}  // namespace game
