// The chase camera of the real gameplay scene swings round after the bus a third of a second
// behind it: a sudden change of heading shows on screen as the bus's way pointing off to one
// side, and the view catches up within about a second.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/camera.h"
#include "scenes/trip_steps.h"

namespace content::test {
namespace {

// Degrees the view looks away from the bus's heading (positive: the bus points right of it).
float headingError(const eng::SceneObject& bus, const eng::SceneObject& camera) {
  const glm::vec3 look = camera.transform().forward(), way = bus.transform().forward();
  return glm::degrees(std::atan2(look.z * way.x - look.x * way.z, look.x * way.x + look.z * way.z));
}

TEST(ChaseCamera, AStepTurnShowsAsAHeadingErrorThatDiesAwayWithinASecond) {
  GameRig rig({{"CurrentLevel", 1}, {"SelectedPlayer", 0}, {"TotalCash", 100}});
  rig.load(game::kGamePlayScene);
  ASSERT_TRUE(waitForControls(rig));
  eng::SceneObject& bus = *shownBus(rig);
  eng::SceneObject& camera = *rig.object(gameplay::kFollowCamera);
  const eng::Camera& view = *camera.getComponent<eng::Camera>();
  auto& body = *bus.getComponent<eng::Rigidbody>();
  rig.seconds(2.0);
  ASSERT_NEAR(headingError(bus, camera), 0.f, 1.f) << "settled behind the standing bus";

  // The bus turns 30 degrees at once, and stays still.
  constexpr float kStep = 30.f;
  body.setKinematic(true);
  bus.transform().setEulerAngles({0.f, bus.transform().eulerAngles().y + kStep, 0.f});
  const glm::vec3 ahead = bus.transform().position() + bus.transform().forward() * 40.f + glm::vec3(0.f, 1.f, 0.f);
  std::vector<float> error, offCentre;  // degrees, and the point ahead's distance from mid-screen (0..0.5)
  for (int frame = 0; frame < 60; ++frame) {
    rig.frames(1);
    error.push_back(headingError(bus, camera));
    offCentre.push_back(std::abs(view.worldToViewportPoint(ahead).x - 0.5f));
  }
  // Not a camera bolted to the bus: the turn is on screen at first.
  EXPECT_GT(error[0], kStep * 0.8f) << "the view still looks the old way";
  EXPECT_GT(offCentre[0], 0.15f) << "the bus's way points off to the side of the picture";
  // A third of a second on, about a third of the error is left (e^-1 for a lag of 1/3 s).
  EXPECT_GT(error[19], kStep * 0.2f);
  EXPECT_LT(error[19], kStep * 0.55f);
  for (std::size_t i = 1; i < error.size(); ++i) ASSERT_LE(error[i], error[i - 1] + 1e-3f) << "it only catches up, frame " << i;
  // Nor one that stays put: within a second the view looks the bus's new way again.
  EXPECT_LT(error.back(), kStep * 0.1f);
  EXPECT_LT(offCentre.back(), 0.03f) << "the way ahead is back in the middle of the picture";
}

}  // namespace
}  // namespace content::test
