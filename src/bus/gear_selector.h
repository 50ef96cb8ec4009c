#pragma once
// The on-screen gear lever: flips the bus between forward and reverse and pictures which way
// the vehicle controller is actually set to go.
#include <cstdint>

#include "platform/scene/engine.h"

namespace eng {
class VehicleController;
}

namespace game {

class GearSelector : public eng::ComponentOf<GearSelector> {
 public:
  /// Target gears of the gear change.
  static constexpr int kReverseGear = -1;
  static constexpr int kFirstGear = 0;

  /// The lever pictured forward / in reverse (image objects, shown and hidden).
  eng::Handle<eng::SceneObject> GearUpwards;
  eng::Handle<eng::SceneObject> GearDownwards;
  /// The bus's controller, found by the "Player" tag when the scene starts.
  eng::Handle<eng::VehicleController> vehicle;
  /// The lever's own state: 0 = forward asked for, 1 = reverse asked for.
  std::int32_t gearDirectin = 0;

  /// Bound to the lever button: asks for the other direction.
  void GearChange();
  /// Lever and bus back to forward at once, for a trip that starts over.
  void ResetToForward();
  /// Refreshes the lever picture from the controller's travel direction (every frame).
  void GearSwitching();

  /// Starts after the level setup has shown the chosen bus.
  int executionOrder() const override { return 10; }
  void start() override;
  void update() override;
  const eng::CallTable& callTable() const override;
};

}  // namespace game
