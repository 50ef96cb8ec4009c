#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"

namespace {

struct Fixture {
  eng::Engine engine;
  // Registered as an engine service, so engine.tick() updates it with no call from the test.
  eng::Input& input = engine.emplaceService<eng::Input>();
  void frame() { engine.tick(1.0 / 60.0); }
};

TEST(Input, KeyStateIsLatchedPerFrame) {
  Fixture f;
  f.input.pressKey(eng::Key::Escape);
  EXPECT_FALSE(f.input.getKey(eng::Key::Escape));  // not before the next frame
  f.frame();
  EXPECT_TRUE(f.input.getKey(eng::Key::Escape));
  EXPECT_TRUE(f.input.getKeyDown(eng::Key::Escape));
  EXPECT_TRUE(f.input.backPressed());
  f.input.pressKey(eng::Key::Escape);  // key repeat is no new press
  f.frame();
  EXPECT_TRUE(f.input.getKey(eng::Key::Escape));
  EXPECT_FALSE(f.input.getKeyDown(eng::Key::Escape));
  f.input.releaseKey(eng::Key::Escape);
  f.frame();
  EXPECT_FALSE(f.input.getKey(eng::Key::Escape));
  EXPECT_TRUE(f.input.getKeyUp(eng::Key::Escape));
  f.frame();
  EXPECT_FALSE(f.input.getKeyUp(eng::Key::Escape));

}

// A key tapped for 5 ms falls between two frames: it must still read held for one frame (so
// steering and pedals see it) and pressed (so the gear lever and horn see it), then released.
TEST(Input, ATapShorterThanAFrameIsHeldForOneFrameThenReleased) {
  Fixture f;
  f.input.pressKey(eng::Key::G);
  f.input.releaseKey(eng::Key::G);  // 5 ms later, long before the next frame
  f.frame();
  EXPECT_TRUE(f.input.getKey(eng::Key::G));
  EXPECT_TRUE(f.input.getKeyDown(eng::Key::G));
  EXPECT_FALSE(f.input.getKeyUp(eng::Key::G));
  f.frame();
  EXPECT_FALSE(f.input.getKey(eng::Key::G));
  EXPECT_FALSE(f.input.getKeyDown(eng::Key::G));
  EXPECT_TRUE(f.input.getKeyUp(eng::Key::G));
  f.frame();
  EXPECT_FALSE(f.input.getKeyUp(eng::Key::G));

  // Two taps inside one frame are two presses, one frame each, in order.
  int presses = 0;
  f.input.pressKey(eng::Key::H);
  f.input.releaseKey(eng::Key::H);
  f.input.pressKey(eng::Key::H);
  f.input.releaseKey(eng::Key::H);
  for (int i = 0; i < 6; ++i) {
    f.frame();
    presses += f.input.getKeyDown(eng::Key::H) ? 1 : 0;
  }
  EXPECT_EQ(presses, 2);
  EXPECT_FALSE(f.input.getKey(eng::Key::H));

  // A key held across frames and let go is released in the frame after, as before; other keys
  // queued beside a tap are not held back by it.
  f.input.pressKey(eng::Key::Space);
  f.frame();
  f.input.releaseKey(eng::Key::Space);
  f.input.pressKey(eng::Key::C);
  f.input.releaseKey(eng::Key::C);
  f.frame();
  EXPECT_FALSE(f.input.getKey(eng::Key::Space));
  EXPECT_TRUE(f.input.getKeyUp(eng::Key::Space));
  EXPECT_TRUE(f.input.getKey(eng::Key::C));

  // The pointer and mouse buttons queue the same way.
  f.input.setPointer({10.f, 20.f}, true);
  f.input.setPointer({10.f, 20.f}, false);
  f.frame();
  EXPECT_TRUE(f.input.pointerPressed());
  EXPECT_TRUE(f.input.pointerHeld());
  f.frame();
  EXPECT_TRUE(f.input.pointerReleased());
  EXPECT_FALSE(f.input.pointerHeld());
}

TEST(Input, AxesFromKeysMouseAndOverrides) {
  Fixture f;
  struct Case {
    std::vector<eng::Key> held;
    float vertical, horizontal;
  };
  // Opposite keys cancel: W gives 1, S gives -1, together 0. Letters and arrows feed the same axes
  // and can be mixed.
  const Case cases[] = {
      {{}, 0.f, 0.f},
      {{eng::Key::W}, 1.f, 0.f},
      {{eng::Key::DownArrow}, -1.f, 0.f},
      {{eng::Key::W, eng::Key::S}, 0.f, 0.f},
      {{eng::Key::D, eng::Key::UpArrow}, 1.f, 1.f},
      {{eng::Key::LeftArrow}, 0.f, -1.f},
  };
  for (const Case& c : cases) {
    // Clears the keys of the previous case, which would otherwise stay held and add to this one.
    f.input.releaseAll();
    for (eng::Key k : c.held) f.input.pressKey(k);
    f.frame();
    EXPECT_EQ(f.input.getAxis(eng::kAxisVertical), c.vertical);
    EXPECT_EQ(f.input.getAxis(eng::kAxisHorizontal), c.horizontal);
  }

  f.input.releaseAll();
  f.input.moveMouse({30.f, 10.f});
  // Moves within one frame add up: 40 across and 20 down. At a tenth of an axis unit for each unit
  // moved that gives 4 and -2, with the vertical sign turned so that up is positive.
  f.input.moveMouse({10.f, 10.f});
  f.frame();
  EXPECT_FLOAT_EQ(f.input.getAxis("Mouse X"), 4.f);
  EXPECT_FLOAT_EQ(f.input.getAxis("Mouse Y"), -2.f);  // mouse moved down the window
  f.frame();
  EXPECT_EQ(f.input.getAxis("Mouse X"), 0.f);  // travel is per frame

  f.input.setAxis("Vertical", 0.25f);
  f.input.pressKey(eng::Key::S);
  f.frame();
  EXPECT_EQ(f.input.getAxis("Vertical"), 0.25f);  // the override wins until cleared
  f.input.clearAxis("Vertical");
  f.frame();
  // S has been held all along, so its -1 shows again as soon as the override is gone.
  EXPECT_EQ(f.input.getAxis("Vertical"), -1.f);
  // An unknown axis reads as zero.
  EXPECT_EQ(f.input.getAxis("No Such Axis"), 0.f);
}

TEST(Input, PointerButtonsTouchesAndTilt) {
  Fixture f;
  f.input.setPointer({640.f, 360.f}, true);
  f.input.pressMouseButton(eng::MouseButton::Right);
  f.input.setTilt({0.3f, 0.f, -0.9f});
  f.frame();
  EXPECT_EQ(f.input.pointerPosition(), glm::vec2(640.f, 360.f));
  EXPECT_TRUE(f.input.pointerPressed());
  EXPECT_TRUE(f.input.pointerHeld());
  EXPECT_TRUE(f.input.getMouseButtonDown(eng::MouseButton::Right));
  // Neither the pointer press nor the right button counts as the left mouse button.
  EXPECT_FALSE(f.input.getMouseButton(eng::MouseButton::Left));
  EXPECT_EQ(f.input.acceleration(), glm::vec3(0.3f, 0.f, -0.9f));
  f.input.setPointer({700.f, 100.f}, false);
  f.frame();
  EXPECT_TRUE(f.input.pointerReleased());
  EXPECT_EQ(f.input.pointerPosition(), glm::vec2(700.f, 100.f));

  // Two fingers; one is a tap shorter than a frame.
  f.input.setTouch(1, {100.f, 600.f});
  f.input.setTouch(2, {1100.f, 600.f});
  // Began and ended before any frame has run. The touch is still shown as Began in one frame and
  // Ended in the next, so the tap is seen as two separate steps.
  f.input.endTouch(2);
  f.frame();
  ASSERT_EQ(f.input.touches().size(), 2u);
  EXPECT_EQ(f.input.touches()[0].phase, eng::TouchPhase::Began);
  EXPECT_EQ(f.input.touches()[1].phase, eng::TouchPhase::Began);
  f.input.setTouch(1, {120.f, 600.f});
  f.frame();
  ASSERT_EQ(f.input.touches().size(), 2u);
  EXPECT_EQ(f.input.touches()[0].phase, eng::TouchPhase::Moved);
  EXPECT_EQ(f.input.touches()[1].phase, eng::TouchPhase::Ended);
  f.frame();
  // An ended touch is listed for one frame and then dropped, leaving finger 1. That finger sent
  // nothing new since the last frame, so it is Stationary.
  ASSERT_EQ(f.input.touches().size(), 1u);
  EXPECT_EQ(f.input.touches()[0].phase, eng::TouchPhase::Stationary);
  f.input.endTouch(1);
  f.frame();
  EXPECT_EQ(f.input.touches()[0].phase, eng::TouchPhase::Ended);
  f.frame();
  EXPECT_TRUE(f.input.touches().empty());
}

}  // namespace
