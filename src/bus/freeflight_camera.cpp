/*
 * Turns the view while the right mouse button is held, then moves the object along its own axes,
 * so a turn already steers the same frame's movement.
 */
#include "bus/freeflight_camera.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"

namespace game {

void FreeflightCamera::start() {
  if (auto* body = object().getComponent<eng::Rigidbody>()) body->setFreezeRotation(true);
}

void FreeflightCamera::update() {
  auto* input = engine().findService<eng::Input>();
  if (!input) return;
  eng::Transform& t = transform();

  if (input->getMouseButton(eng::MouseButton::Right)) {
    // Heading is read back from the transform, while pitch accumulates in rotY; the clamp stops
    // the view short of straight up or down.
    const float heading = t.localEulerAngles().y + input->getAxis(eng::kAxisMouseX) * mouseSensitivityX;
    rotY = std::clamp(rotY + input->getAxis(eng::kAxisMouseY) * mouseSensitivityY, -89.5f, 89.5f);
    t.setLocalEulerAngles({-rotY, heading, 0.f});
  }

  const float speed = input->getKey(eng::Key::LeftShift) ? speedFast : speedNormal;
  const float dt = time().deltaTime();
  t.setPosition(t.position() + t.forward() * (speed * input->getAxis(eng::kAxisVertical) * dt) +
                t.right() * (speed * input->getAxis(eng::kAxisHorizontal) * dt));
}

}  // namespace game
