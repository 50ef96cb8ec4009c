#pragma once
// Snow falling round whatever the player looks through: a block of flakes repeated in every
// direction and kept on a grid round the drawing camera, so the flakes fall past the camera
// instead of travelling with it. It falls in game time, so it hangs still while the game is
// frozen. A snow theme shows and hides the object; rain falls the same way, faster.
//
// Every frame each flake is sized for its distance from the drawing camera, so that it shows as
// a speck of about flakePixels across (twice that at the picture's edge) whether it passes a metre
// from the lens or 30 m away.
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
  float flakePixels = 2.f;  ///< how wide a flake shows in the middle of the screen, pixels
  /// The flake's shape against its width on each axis (rain's streaks are long on Y).
  glm::vec3 stretch{1.f};
  /// Where each flake of a block sits, metres from the block's corner (the builder fills it).
  std::vector<glm::vec3> flakeSpots;
  /// Where it snows, as ground rectangles (min and max on X and Z); empty means everywhere.
  /// Outside them the flakes are not drawn.
  std::vector<std::pair<glm::vec2, glm::vec2>> areas;

  void lateUpdate() override;
  /// Metres fallen so far, kept below blockSize.
  float fallen() const { return fallen_; }

 private:
  eng::Camera* viewer();
  /// Rewrites each block's flakes at their size for `cam`.
  void sizeFlakes(const eng::Camera& cam);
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
