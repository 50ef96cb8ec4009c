/*
 * Checks that one look value, snow or forest, redresses the road and verge materials and switches
 * the matching object groups. The fixture registers a scene, start() loads it and runs a frame
 * with a chosen look, and expectLook() reads the result back through the renderers, so a texture
 * set on a material has to reach what is drawn.
 */
#include <gtest/gtest.h>

#include "frontend/um_envirement_manager.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/procedural_textures.h"
#include "platform/render/render_services.h"
#include "platform/render/render_settings.h"

namespace {

using game::um_EName;

class Environment : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::installRenderServices(engine);
    engine.registerScene("T", [this](eng::Scene& s) {
      eng::SceneObject& o = s.createObject("Environment");
      env = &o.addComponent<game::um_EnvirementManager>();
      env->SnowSkyBox = std::make_shared<eng::Material>("SnowSky", eng::ShaderKind::Skybox);
      env->ForestSkyBox = std::make_shared<eng::Material>("ForestSky", eng::ShaderKind::Skybox);
      env->Road = std::make_shared<eng::Material>("Road");
      env->RoadSides = std::make_shared<eng::Material>("RoadSides");
      env->SnowTexture = eng::textures::snow();
      env->SnowRoadTexture = eng::textures::snowyAsphalt();
      env->ForestRoadTexture = eng::textures::asphalt();
      env->ForestSideTexture = eng::textures::grass();
      env->SnowEnvirementEelemets = s.createObject("SnowGroup");
      env->SnowFall = s.createObject("SnowFall");
      env->ForestEnvirementElements = s.createObject("ForestGroup");
      auto mesh = eng::meshes::box();
      // Both roads share env->Road, so one change to the material has to show on both. The builder
      // appends to roads on each load.
      for (const char* name : {"RoadA", "RoadB"}) roads.push_back(&s.createObject(name).addComponent<eng::MeshRenderer>(mesh, env->Road));
      sides = &s.createObject("Verge").addComponent<eng::MeshRenderer>(mesh, env->RoadSides);
    });
  }
  void start(um_EName look) {
    engine.loadScene("T");
    // Set before the first frame runs, so that frame already applies this look.
    env->EnvirementName = look;
    engine.run(1);
  }
  void expectLook(um_EName look) {
    const bool snow = look == um_EName::Snow;
    SCOPED_TRACE(snow ? "snow" : "forest");
    EXPECT_EQ(env->SnowFall->activeSelf(), snow);
    EXPECT_EQ(env->SnowEnvirementEelemets->activeSelf(), snow);
    EXPECT_EQ(env->ForestEnvirementElements->activeSelf(), !snow);
    const float grey = snow ? 0.55f : 0.4f;
    for (const eng::MeshRenderer* r : roads) {
      EXPECT_EQ(r->sharedMaterial()->mainTexture(), snow ? env->SnowRoadTexture : env->ForestRoadTexture);
      EXPECT_EQ(r->sharedMaterial()->color(), (eng::Color{grey, grey, grey, 1.f}));
    }
    EXPECT_EQ(sides->sharedMaterial()->mainTexture(), snow ? env->SnowTexture : env->ForestSideTexture);
    // The scene starts with the snow sky whatever the look; nothing applies the forest one.
    EXPECT_EQ(engine.service<eng::RenderSettings>().skybox, env->SnowSkyBox);
  }

  eng::Engine engine;
  // This and the renderer pointers below reach into the loaded scene and are stale once another
  // load replaces it.
  game::um_EnvirementManager* env = nullptr;
  std::vector<eng::MeshRenderer*> roads;
  eng::MeshRenderer* sides = nullptr;
};

TEST_F(Environment, EachLookDressesTheSharedMaterialsAndShowsItsObjects) {
  for (um_EName look : {um_EName::Snow, um_EName::Forest}) {
    // Each start() loads the scene again; without the clear, expectLook() would follow renderers
    // of the scene just replaced.
    roads.clear();
    start(look);
    expectLook(look);
  }
}

TEST_F(Environment, ChangingTheLookWhileRunningSwitchesOnTheNextFrame) {
  start(um_EName::Forest);
  // Each entry differs from the look before it, so each step is a real change, on materials the
  // other look has already altered.
  for (um_EName look : {um_EName::Snow, um_EName::Forest, um_EName::Snow}) {
    env->EnvirementName = look;
    engine.run(1);
    expectLook(look);
  }
}

TEST_F(Environment, SaysSoWhenDisabled) {
  start(um_EName::Snow);
  // The capture opens after the first frame, so it counts just what disabling logs.
  eng::LogCapture log(engine.log());
  env->setEnabled(false);
  EXPECT_EQ(log.count("script was removed"), 1);
}

}  // namespace
