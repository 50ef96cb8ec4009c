#include "platform/render/resolution_scale.h"

#include <gtest/gtest.h>

namespace {

using eng::ResolutionScale;

constexpr double kOnTime = 16.7, kMissed = 33.3;

/// `windows` windows of frames, `late` of each window's frames missing the display.
void feed(ResolutionScale& s, int windows, int late) {
  for (int w = 0; w < windows; ++w) {
    for (int f = 0; f < ResolutionScale::kWindow; ++f) s.addFrame(f < late ? kMissed : kOnTime);
  }
}

TEST(ResolutionScale, LateFramesStepDownToTheFloorAndFramesOnTimeStepBackUp) {
  ResolutionScale s;
  feed(s, 1, ResolutionScale::kLateInWindow - 1);  // a stray late frame or two is no reason
  EXPECT_EQ(s.scale(), 1.f);
  feed(s, 1, ResolutionScale::kLateInWindow);
  EXPECT_FLOAT_EQ(s.scale(), ResolutionScale::kStep);
  feed(s, 20, ResolutionScale::kWindow);
  EXPECT_EQ(s.scale(), ResolutionScale::kLowest);

  // Frames on time: a step up after the wait, and so on back to full resolution.
  ResolutionScale up;
  feed(up, 2, ResolutionScale::kWindow);
  const float low = up.scale();
  feed(up, ResolutionScale::kFirstTryUp - 1, 0);
  EXPECT_EQ(up.scale(), low);
  feed(up, 1, 0);
  EXPECT_GT(up.scale(), low);
  feed(up, 10 * ResolutionScale::kFirstTryUp, 0);
  EXPECT_EQ(up.scale(), 1.f);
}

TEST(ResolutionScale, AStepUpThatBringsLateFramesBackIsTriedAgainOnlyAfterLonger) {
  ResolutionScale s;
  feed(s, 1, ResolutionScale::kWindow);
  const float held = s.scale();
  int wait = ResolutionScale::kFirstTryUp;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    feed(s, wait - 1, 0);
    EXPECT_EQ(s.scale(), held);
    feed(s, 1, 0);
    EXPECT_EQ(s.scale(), 1.f);  // the try up
    feed(s, 1, ResolutionScale::kWindow);
    EXPECT_EQ(s.scale(), held);  // taken back
    wait *= 2;
  }
}

TEST(ResolutionScale, StallsAreNotFramesAndAFixedScaleStaysPut) {
  ResolutionScale s;
  for (int i = 0; i < 10 * ResolutionScale::kWindow; ++i) s.addFrame(i % 2 ? 400.0 : kOnTime);  // a scene loading
  EXPECT_EQ(s.scale(), 1.f);

  const struct {
    const char* setting;
    bool accepted;
    bool automatic;
    float scale;
  } cases[] = {{"auto", true, true, 1.f}, {"", true, true, 1.f},      {"0.75", true, false, 0.75f},
               {"1", true, false, 1.f},   {"0.4", false, true, 1.f},  {"2", false, true, 1.f},
               {"half", false, true, 1.f}, {"0.7x", false, true, 1.f}, {"nan", false, true, 1.f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    ResolutionScale r;
    EXPECT_EQ(r.configure(c.setting), c.accepted);
    EXPECT_EQ(r.automatic(), c.automatic);
    feed(r, 5, ResolutionScale::kWindow);  // a fixed scale ignores the late frames
    if (!c.automatic) EXPECT_EQ(r.scale(), c.scale);
    if (c.automatic) EXPECT_LT(r.scale(), 1.f);
  }
}

}  // namespace
