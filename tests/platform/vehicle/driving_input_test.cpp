/*
 * Checks that keys and a held on-screen pedal both end up in the output of DrivingControls. SetUp
 * puts the controls, the DrivingInput that feeds them and one pedal button into a scene; the tests
 * then press something, run some frames and read the output. Frames have to run in between,
 * because the input is carried over during the engine's updates.
 */
#include "platform/vehicle/driving_input.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/driving_controls.h"

namespace {

struct DrivingInputTest : ::testing::Test {
  eng::Engine engine;
  eng::Input* input = nullptr;
  eng::DrivingControls* controls = nullptr;
  eng::DrivingInput* feeder = nullptr;
  eng::Button* pedal = nullptr;

  void SetUp() override {
    // The steering switches are static and outlive each engine, so a scheme left on by an earlier
    // test would change what the keys do here.
    eng::DrivingControls::resetSteeringSwitches();
    input = &engine.emplaceService<eng::Input>();
    eng::installUiServices(engine);
    engine.registerScene("T", [&](eng::Scene& s) {
      auto& bus = s.createObject("Controls");
      controls = &bus.addComponent<eng::DrivingControls>();
      // The scene has no bus; the tests read output() directly.
      controls->driveVehicle = false;
      feeder = &bus.addComponent<eng::DrivingInput>();
      auto& hud = eng::ui::canvas(s, "HUD");
      pedal = &eng::ui::button(hud, "Throttle", eng::RectLayout::box({0.9f, 0.2f}, {0, 0}, {120, 160}));
      feeder->throttleButton = *pedal;
    });
    engine.loadScene("T");
    engine.tick(1.0 / 60);
  }
};

TEST_F(DrivingInputTest, KeysAndHeldButtonsReachTheControls) {
  struct Case {
    eng::Key key;
    float throttle, brake;
    int steerSign;
  };
  for (const Case c : {Case{eng::Key::W, 1, 0, 0}, Case{eng::Key::UpArrow, 1, 0, 0}, Case{eng::Key::S, 0, 1, 0},
                       Case{eng::Key::Space, 0, 1, 0}, Case{eng::Key::A, 0, 0, -1}, Case{eng::Key::RightArrow, 0, 0, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.key));
    input->pressKey(c.key);
    engine.run(10);
    const eng::VehicleControls out = controls->output();
    EXPECT_FLOAT_EQ(out.throttle, c.throttle);
    EXPECT_FLOAT_EQ(out.brake, c.brake);
    // Steering ramps, so only its side is compared: 0.4 gives 1 - 0 = 1, -0.4 gives 0 - 1 = -1,
    // and within 0.05 of centre gives 0.
    EXPECT_EQ((out.steer > 0.05f) - (out.steer < -0.05f), c.steerSign);
    input->releaseKey(c.key);
    engine.run(30);  // steering recentres
  }
  EXPECT_TRUE(feeder->hasDriven());
}

TEST_F(DrivingInputTest, HeldOnScreenPedalDrivesUntilReleased) {
  EXPECT_FALSE(feeder->hasDriven());
  auto& ui = engine.service<eng::UiSystem>();
  const glm::vec2 centre = eng::rectOf(pedal->object()).center();
  ui.pointerDown(centre);
  engine.run(2);
  EXPECT_FLOAT_EQ(controls->output().throttle, 1.f);
  ui.pointerUp(centre);
  engine.run(2);
  EXPECT_FLOAT_EQ(controls->output().throttle, 0.f);
  EXPECT_TRUE(feeder->hasDriven());
}

}  // namespace
