#pragma once
// Snow falling round whatever the player looks through: a block of flakes repeated in every
// direction and kept on a grid round the drawing camera, so the flakes fall past the camera
// instead of travelling with it. It falls in game time, so it hangs still while the game is
// frozen. A snow theme shows and hides the object; rain falls the same way, faster.
#include <utility>
#include <vector>

#include "platform/render/camera.h"
#include "platform/scene/engine.h"

namespace content {

class SnowFallEffect : public eng::ComponentOf<SnowFallEffect> {
 public:
  static constexpr int kTiles = 3;  ///< repeats of the block along each axis

  float fallSpeed = 1.3f;  ///< metres per second
  float blockSize = 20.f;  ///< side of the repeating block of flakes, metres
  /// Where it snows, as ground rectangles (min and max on X and Z); empty means everywhere.
  /// Outside them the flakes are not drawn.
  std::vector<std::pair<glm::vec2, glm::vec2>> areas;

  void lateUpdate() override;
  /// Metres fallen so far, kept below blockSize.
  float fallen() const { return fallen_; }

 private:
  eng::Camera* viewer();
  eng::Handle<eng::Camera> camera_;
  float fallen_ = 0.f;
  bool shown_ = true;  // the flakes' renderers start enabled
};

/// An object named "SnowFall" with the flakes and the effect.
eng::SceneObject& buildSnowFall(eng::Scene& scene, eng::SceneObject* parent = nullptr, int flakesPerBlock = 100);
/// The same for rain: an object named "RainFall" with thin fast streaks (shown by the city's
/// conditions in the rain).
eng::SceneObject& buildRainFall(eng::Scene& scene, eng::SceneObject* parent = nullptr, int dropsPerBlock = 260);

}  // namespace content
