#pragma once
// Where the green box is, when the bus has come to rest near a stop that waits for it but not
// in it: "Green box 3.2 m to your left, 1.5 m ahead". A bus one lane beside the box otherwise
// hears nothing, since only its body inside the stop's volume counts. Sits on the driving HUD,
// so it is quiet whenever the HUD is away (cut scenes, panels).
//
// Distances are metres, measured from the bus's origin to the stop's reference point, in the
// bus's own frame (x to its right, z ahead).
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

  /// The words for a box at `offset` (x right, z ahead, metres); `square` when the bus already
  /// faces the way the stop does.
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

  std::vector<eng::Handle<eng::SceneObject>> stops_;
  eng::HeldTag bus_{eng::kPlayerTag};
};

}  // namespace game
