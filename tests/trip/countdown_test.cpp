/*
 * Checks the route countdown: how the seconds become two labels, and how the remaining time
 * behaves under the mid stop panel, during a pause and at zero. Each test builds a Running, which
 * loads city 1 and starts route 1, then drives the manager's button handlers inside frames and
 * compares the timer before and after.
 */
#include <gtest/gtest.h>

#include "platform/ui/text.h"
#include "state/save_keys.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"
#include "trip/timer.h"
#include "trip_scene.h"

namespace {

using triptest::TripScene;
using triptest::TripWorld;
namespace keys = game::keys;

/// A world in city 1 whose routes run `gameTime` seconds, route 1 chosen inside a frame.
struct Running {
  TripWorld w;
  // Bound to a member of `w`, so `w` has to stay declared first.
  TripScene& s = w.trip;
  explicit Running(float gameTime) {
    w.store().write(keys::CurrentLevel, 1);
    s.gameTime = gameTime;
    w.load();
    w.engine.runFor(0.5);
    s.inFrame(w.engine, [this] {
      w.store().write(keys::SelectedPath, 1);
      s.controller->_GameController(1, 1);
    });
  }
  std::pair<std::string, std::string> labels() const { return {s.mins->text(), s.secs->text()}; }
};

TEST(Countdown, LabelsInTheFirstFrameOfARoute) {
  struct Case {
    float gameTime;
    const char* mins;
    const char* secs;
  };
  // Seconds are cut, not rounded: 125.7 is 2 min 5.7 s and shows 02:05, and 59.99 does not become
  // a full minute. Minutes never turn into hours, so 6000 s shows 100.
  for (const Case& c : {Case{125.7f, "02", "05"}, Case{3600.f, "60", "00"}, Case{6000.f, "100", "00"},
                        Case{59.99f, "00", "59"}, Case{9.5f, "00", "09"}}) {
    SCOPED_TRACE(c.gameTime);
    Running r(c.gameTime);
    EXPECT_EQ(r.labels(), std::make_pair(std::string(c.mins), std::string(c.secs)));
    EXPECT_FLOAT_EQ(r.s.timer->RemainingTime, c.gameTime);
  }
}

TEST(Countdown, MidStopPanelTimeStillCounts) {
  Running r(300.f);
  r.w.engine.runFor(10.0);
  r.s.inFrame(r.w.engine, [&] { r.s.manager->ShowMid(); });
  const float whenOpened = r.s.timer->RemainingTime;
  r.w.engine.runFor(20.0);
  EXPECT_EQ(r.labels(), std::make_pair(std::string("00"), std::string("00")));
  // While the panel is open the stored time stands still; Continue then takes off the 20 s in one
  // step, from about 290 to 270, which is why the minutes read 04.
  EXPECT_FLOAT_EQ(r.s.timer->RemainingTime, whenOpened);
  r.s.inFrame(r.w.engine, [&] { r.s.manager->OnClickContinue(); });
  EXPECT_NEAR(whenOpened - r.s.timer->RemainingTime, 20.0, 0.05);
  EXPECT_EQ(r.s.mins->text(), "04");
}

TEST(Countdown, HundredRealSecondsOfPauseCostATenthOfASecond) {
  Running r(300.f);
  r.s.inFrame(r.w.engine, [&] { r.s.manager->OnClickPause(); });
  const float before = r.s.timer->RemainingTime;
  r.w.engine.run(6000, 1.0 / 60);  // 100 real seconds
  // 100 s costing 0.1 s is a thousandth of the normal rate. A single frame at full rate would cost
  // 0.0167 s and break the tolerance.
  r.s.inFrame(r.w.engine, [&] { r.s.manager->OnClickResume(); });
  // The frames that press pause and resume still advance at the paused rate.
  EXPECT_NEAR(before - r.s.timer->RemainingTime, 0.1, 1e-3);
}

TEST(Countdown, RunningOutOpensTheFailurePanelInTheSameFrame) {
  Running r(2.f);
  int frames = 0;
  // About 120 ticks are expected for 2 s; the limit of 1000 ends the loop if the countdown never
  // runs. No tick follows the one that reaches zero, so the panel must already be open.
  while (r.s.timer->RemainingTime > 0.f && frames < 1000) {
    EXPECT_FALSE(r.s.failedPanel->activeSelf());
    r.w.engine.tick(1.0 / 60);
    ++frames;
  }
  ASSERT_LT(frames, 1000);
  EXPECT_TRUE(r.s.failedPanel->activeSelf());
  EXPECT_EQ(r.labels(), std::make_pair(std::string("00"), std::string("00")));
  EXPECT_FALSE(r.s.timer->isTimeStart);
  EXPECT_EQ(r.s.failedCity->text(), "Madrid");
  EXPECT_EQ(r.s.failedEnd->text(), "London");
}

}  // namespace
