// The guided driver reads the way back off the screen: the dots of the heading-up map, put back
// around the bus with the map's scale bar, lie on the way the guidance planned.
#include <gtest/gtest.h>

#include "autopilot/guided.h"
#include "autopilot/runner.h"
#include "hud/guidance.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_system.h"
#include "real_game.h"

namespace autopilot_test {
namespace {

TEST(GuidedReading, TheMapsDotsPutBackAroundTheBusLieOnThePlannedWay) {
  RealGame game;
  autopilot::RunOptions o;
  o.autopilot.trips = 1;
  o.autopilot.city = 1;
  o.autopilot.route = 1;
  o.autopilot.driver = autopilot::DriverKind::Guided;
  int readings = 0;
  float worst = 0.f;
  std::uint64_t frame = 0;
  o.afterFrame = [&](eng::Engine& engine, const autopilot::Autopilot&) {
    if (++frame % 45 != 0) return;
    eng::SceneObject* hud = engine.scene().find("DrivingHud");
    const auto* guide = hud ? hud->getComponent<game::Guidance>() : nullptr;
    eng::SceneObject* bus = autopilot::findBus(engine.scene());
    if (!guide || !guide->isActiveAndEnabled() || !bus || guide->way().empty()) return;
    const autopilot::Screen screen = autopilot::Screen::capture(engine.service<eng::UiSystem>());
    const autopilot::SeenGuidance seen = autopilot::readGuidance(screen, autopilot::readBus(*bus));
    if (seen.way.empty()) return;
    ++readings;
    for (const glm::vec3& p : seen.way) worst = std::max(worst, guide->way().nearest(p, 0.f, guide->way().length()).distance);
  };
  const autopilot::RunResult r = autopilot::runAutopilot(game.engine, game.map(), o);
  ASSERT_EQ(r.trips.size(), 1u) << r.stopped;
  EXPECT_TRUE(r.trips[0].completed());
  EXPECT_GT(readings, 20);
  // Read back through the scale bar, a dot lands on the point it was drawn for.
  EXPECT_LT(worst, 0.5f);
}

}  // namespace
}  // namespace autopilot_test
