#pragma once
// The dashboard model: what the driving HUD shows of the bus. It finds the object tagged
// "Player" when it starts (or uses `player` when set) and refreshes its readings every frame.
// The comfort slot carries a value the game supplies (0..100).
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace eng {

class SceneObject;

struct DashboardLamps {
  bool handbrake = false;
  bool reverse = false;
  bool braking = false;
  bool shifting = false;
  bool engineOn = false;  ///< the vehicle controller is enabled
};

class Dashboard : public ComponentOf<Dashboard> {
 public:
  /// The bus; found by the tag "Player" at start when empty.
  Handle<SceneObject> player;

  float speedKmh() const { return speedKmh_; }
  float engineRpm() const { return engineRpm_; }
  /// 0..1 of the rev counter's scale (the limiter is 1).
  float rpmFraction() const { return rpmFraction_; }
  /// -1 reverse, 0.. forward.
  int gear() const { return gear_; }
  /// "R", or the forward gear counted from 1 ("1", "2", ...); "-" with no bus.
  const std::string& gearText() const { return gearText_; }
  const DashboardLamps& lamps() const { return lamps_; }

  /// The game's comfort value, 0..100 (stored as given).
  void setComfort(float comfort) { comfort_ = comfort; }
  float comfort() const { return comfort_; }
  /// The comfort bar's fill: comfort / 100 limited to 0..1.
  float comfortFill() const;

  void start() override;
  void update() override;
  void remapAfterClone(const CloneMap& map) override;

 private:
  float speedKmh_ = 0.f;
  float engineRpm_ = 0.f;
  float rpmFraction_ = 0.f;
  int gear_ = 0;
  std::string gearText_ = "-";
  DashboardLamps lamps_;
  float comfort_ = 100.f;
};

}  // namespace eng
