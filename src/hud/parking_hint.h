#pragma once
// Where the green box is, when the bus has come to rest near a stop that waits for it but not
// in it: "Green box 3.2 m to your left, 1.5 m ahead". A bus one lane beside the box otherwise
// hears nothing, since only its body inside the stop's volume counts. Sits on the driving HUD,
// so it is quiet whenever the HUD is away (cut scenes, panels).
//
// Sideways: metres between the bus's middle line and the box's, in the bus's own frame. Ahead
// or behind: the same measure as the next-stop line beside it (Guidance::boxGap, from the bus's
// leading end to the box's nearest edge along the way), in the same rounding.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/engine.h"
#include "platform/scene/held_tag.h"
#include "platform/vehicle/player_tag.h"

namespace eng {
class Text;
}

namespace game {

class Guidance;
class PlayerController;

class ParkingHint : public eng::ComponentOf<ParkingHint> {
 public:
  /// Stops further than this from the bus are not hinted at.
  static constexpr float kRange = 30.f;
  /// Offsets under this along an axis are not worth a word.
  static constexpr float kNegligible = 0.5f;

  /// Shown while there is a hint; its label gets the words.
  eng::Handle<eng::SceneObject> panel;
  eng::Handle<eng::Text> label;
  /// The next-stop guidance, whose way the distance ahead follows when it leads to the same
  /// stop; empty: straight along the bus's heading.
  eng::Handle<Guidance> guidance;

  /// The words for a box at `offset` (x: metres to its right; y: metres still to drive to its
  /// nearest edge, ahead positive); `square` when the bus already faces the way the stop does.
  static std::string Describe(glm::vec2 offset, bool square);

  /// After the level setup has shown the chosen bus and its stops.
  int executionOrder() const override { return 10; }
  void start() override;
  void onDisable() override;
  void update() override;

 private:
  /// The waiting stop (its green box shown) nearest to `at` within kRange, or nullptr.
  eng::SceneObject* nearestWaitingStop(glm::vec3 at) const;
  void show(const std::string& words);
  /// Metres still to drive to the box's nearest edge, negative when it lies behind.
  float gapAlong(const eng::SceneObject& bus, const eng::SceneObject& stop, float ahead) const;

  std::vector<eng::Handle<eng::SceneObject>> stops_;
  eng::HeldTag bus_{eng::kPlayerTag};
};

}  // namespace game
