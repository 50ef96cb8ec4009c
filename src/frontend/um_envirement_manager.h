#pragma once
// Gives a scene its snow or forest look: swaps the textures of the shared road and roadside
// materials, tints the road and shows the chosen look's objects. The look is re-applied every
// frame, so changing EnvirementName while the scene runs switches it on the next frame.
#include <cstdint>

#include "platform/render/material.h"
#include "platform/scene/engine.h"

namespace game {

enum class um_EName : std::int32_t { Snow = 0, Forest = 1 };

class um_EnvirementManager : public eng::ComponentOf<um_EnvirementManager> {
 public:
  static constexpr float kSnowRoadGrey = 0.55f;
  static constexpr float kForestRoadGrey = 0.4f;

  um_EName EnvirementName = um_EName::Snow;
  /// Sky applied when the scene starts (whichever the look).
  eng::MaterialPtr SnowSkyBox;
  /// Kept with the scene; no look applies it.
  eng::MaterialPtr ForestSkyBox;
  /// Shared by every roadside mesh.
  eng::MaterialPtr RoadSides;
  /// Shared by every road mesh.
  eng::MaterialPtr Road;
  eng::TexturePtr SnowTexture;
  eng::TexturePtr SnowRoadTexture;
  eng::TexturePtr ForestRoadTexture;
  eng::TexturePtr ForestSideTexture;
  eng::Handle<eng::SceneObject> SnowEnvirementEelemets;
  eng::Handle<eng::SceneObject> SnowFall;
  eng::Handle<eng::SceneObject> ForestEnvirementElements;

  void start() override;
  void update() override;
  void onDisable() override;

  void SnowEnvirement();
  void ForestEnvirement();
  void hideSnowEniverment();
};

}  // namespace game
