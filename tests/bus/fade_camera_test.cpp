/*
 * Checks a full-screen black veil whose opacity moves towards black or clear at a fifth per game
 * second, depending on one flag. Each test sets the flag, runs frames of known length and compares
 * the opacity, the texture's pixel, the overlay command and the log. A log line appears only for a
 * frame in which the opacity still has to move, so counting lines counts fade steps.
 */
#include <gtest/gtest.h>

#include "bus/fade_camera.h"
#include "platform/render/screen.h"
#include "platform/ui/overlay.h"
#include "platform/ui/ui_services.h"

namespace {

class Fade : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::installUiServices(engine);
    engine.registerScene("T", [this](eng::Scene& s) { fade = &s.createObject("FadeOverlay").addComponent<game::FadeCamera>(); });
    engine.loadScene("T");
  }
  std::vector<std::string> fadeLines() const {
    std::vector<std::string> out;
    for (const auto& e : log.entries()) {
      if (e.text.find("IsFade") != std::string::npos) out.push_back(e.text);
    }
    return out;
  }
  std::uint8_t pixelAlpha() const { return fade->texture()->pixel(0, 0).a; }

  eng::Engine engine;
  // Declared after the engine because it is built from the engine's log, and so it is also
  // destroyed first.
  eng::LogCapture log{engine.log()};
  game::FadeCamera* fade = nullptr;
};

TEST_F(Fade, StartsClearAndQuiet) {
  engine.run(5, 0.1);
  EXPECT_EQ(fade->alpha(), 0.f);
  EXPECT_EQ(fade->texture()->pixel(0, 0), (eng::Color32{0, 0, 0, 0}));
  EXPECT_TRUE(fadeLines().empty());
  // It still draws its (clear) veil over the whole screen each frame.
  const auto& commands = engine.service<eng::Overlay>().commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].screenRect, (eng::Rect{0, 0, 1280, 720}));
  EXPECT_EQ(commands[0].texture, fade->texture());
  EXPECT_TRUE(commands[0].alphaBlend);
}

TEST_F(Fade, FadesToBlackInFiveSecondsLoggingEachStep) {
  fade->IsFadeOn = true;
  engine.run(10, 0.1);
  // Ten frames of 0.1 s are one second of a five second fade, so 0.2, and 0.2 * 255 = 51. Each
  // line logs the opacity before its step, which is why the tenth reads 0.18.
  EXPECT_NEAR(fade->alpha(), 0.2f, 1e-5f);
  EXPECT_EQ(pixelAlpha(), 51);
  auto lines = fadeLines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "TrueIsFade + _alphaTrue0");
  EXPECT_EQ(lines[1], "TrueIsFade + _alphaTrue0.02");
  EXPECT_EQ(lines[9], "TrueIsFade + _alphaTrue0.18");

  engine.run(45, 0.1);
  EXPECT_EQ(fade->alpha(), 1.f);
  EXPECT_EQ(pixelAlpha(), 255);
  const std::size_t steps = fadeLines().size();
  // Fifty steps of 0.02 reach 1 on paper, but float rounding may leave the sum a hair short and
  // cost one more step.
  EXPECT_GE(steps, 50u);
  EXPECT_LE(steps, 51u);
  engine.run(5, 0.1);
  EXPECT_EQ(fadeLines().size(), steps);  // at rest: no more lines

  fade->IsFadeOn = false;
  log.clear();
  engine.run(1, 0.1);
  ASSERT_EQ(fadeLines().size(), 1u);
  EXPECT_EQ(fadeLines()[0], "FalseIsFade + _alphaFalse1");
  EXPECT_NEAR(fade->alpha(), 0.98f, 1e-6f);
  engine.run(60, 0.1);
  EXPECT_EQ(fade->alpha(), 0.f);
  EXPECT_EQ(pixelAlpha(), 0);
}

TEST_F(Fade, OneLongFrameStaysWithinClearAndBlack) {
  engine.run(1);
  fade->IsFadeOn = true;
  // At a fifth per second, 33 s would move the opacity by more than 6, so only clamping can give
  // exactly 1 and then 0.
  engine.time().setTimeScale(100.f);  // a capped 1/3 s frame is then 33 s of game time
  engine.tick(1.0);
  EXPECT_EQ(fade->alpha(), 1.f);
  fade->IsFadeOn = false;
  engine.tick(1.0);
  EXPECT_EQ(fade->alpha(), 0.f);
}

TEST_F(Fade, StandsStillWhileTimeIsFrozenAndCoversTheWholeWindow) {
  fade->IsFadeOn = true;
  engine.run(10, 0.1);
  const float before = fade->alpha();
  engine.time().setTimeScale(0.f);
  engine.run(10, 0.1);
  EXPECT_EQ(fade->alpha(), before);

  // Time is still frozen here, so this also shows that the veil keeps being drawn and takes its
  // size from the current screen.
  engine.service<eng::Screen>() = eng::Screen{1920, 1080};
  engine.run(1);
  EXPECT_EQ(engine.service<eng::Overlay>().commands().at(0).screenRect, (eng::Rect{0, 0, 1920, 1080}));
}

}  // namespace
