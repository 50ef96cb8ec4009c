#pragma once
// The game's addition to the vehicle kit's dashboard: a bar filled by passenger comfort.
#include "platform/scene/engine.h"

namespace eng {
class Image;
}

namespace game {

class PlayerController;

class ComfortBar : public eng::ComponentOf<ComfortBar> {
 public:
  /// Image filled from one side; fill = comfort / 100, held within 0..1.
  eng::Handle<eng::Image> passengerMode;
  /// The bus, found by the "Player" tag when the dashboard starts.
  eng::Handle<PlayerController> player;

  /// Fill amount for `comfort`.
  static float Fill(float comfort);

  /// Starts after the level setup has shown the chosen bus.
  int executionOrder() const override { return 10; }
  void start() override;
  void update() override;
};

}  // namespace game
