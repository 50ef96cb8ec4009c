#pragma once
// Puts a trip's conditions on the city: the light of its time of day (sun, sky and ambient
// light, darker and foggier in the rain), the clock on the HUD running on from the trip's start
// time, the rain and the wipers, the headlights after dark, and the wet road's grip on the
// buses. What it changes of the engine's scene-wide look it puts back when the scene goes.
//
// Each trip has its own conditions: Next brings the next trip's. Restart (and Try again) drives
// the same trip again, so it keeps them and puts the clock back to the trip's start time: a
// retry is the same challenge, and no one can restart until the weather suits them.
#include <cstdint>
#include <vector>

#include "city/conditions.h"
#include "platform/render/render_settings.h"
#include "platform/scene/engine.h"

namespace eng {
class Text;
class VehicleController;
}  // namespace eng

namespace game {

class GameManager;
class TripFlow;

class CityConditions : public eng::ComponentOf<CityConditions> {
 public:
  /// Below this daylight the headlights are on.
  static constexpr float kHeadlightsBelow = 0.45f;
  /// Share of the camera's reach at which the rain's fog closes in completely.
  static constexpr float kRainFogReach = 0.4f;

  // Scene setup.
  eng::Handle<eng::Text> clock;
  eng::Handle<eng::SceneObject> rain;
  std::vector<eng::Handle<eng::SceneObject>> wipers;
  /// Shown after dark: the vehicles' headlights and the street lamps' pools of light.
  std::vector<eng::Handle<eng::SceneObject>> headlights;
  std::vector<eng::Handle<eng::VehicleController>> buses;
  /// The trip's panels, whose flow says when a trip begins anew.
  eng::Handle<GameManager> trip;
  /// Unlit materials that dim with the daylight (glass); put back when the scene goes.
  std::vector<eng::MaterialPtr> dimmed;

  const Conditions& conditions() const { return conditions_; }
  /// The time of day now, minutes after midnight (may run past 1440).
  double clockMinutes() const;

  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  /// Sets the trip's conditions on the city, its clock starting now.
  void begin(const Conditions& conditions);
  /// Begins the next trip's conditions, or the same again, when the flow has begun a trip.
  void followTrips();
  void light(float day);
  void show(float day);
  Conditions conditions_;
  eng::Handle<TripFlow> flow_;
  std::uint32_t tripsSeen_ = 0, restartsSeen_ = 0;  // the flow's counts as last followed
  struct Grip {
    float tyres = 1.f, brakes = 1.f;
  };
  std::vector<Grip> dryGrip_;  // per bus, as it came
  double startedAt_ = 0.0;
  eng::RenderSettings dayLook_;  // the scene's own look, put back at the end
  eng::Color skyColour_{1.f, 1.f, 1.f, 1.f};
  std::vector<eng::Color> dimmedColours_;
  bool looked_ = false;
  int shownMinute_ = -1;
  int headlightsOn_ = -1;  // -1 before the first frame
};

}  // namespace game
