#pragma once
// A free-flying look-around camera for inspecting a scene (the game itself never uses it).
// Hold the right mouse button and move the mouse to look; "Vertical" and "Horizontal"
// (W/S, A/D, arrows) fly along the camera's own axes, faster with Left Shift.
#include "platform/scene/engine.h"

namespace game {

class FreeflightCamera : public eng::ComponentOf<FreeflightCamera> {
 public:
  /// Scene units per second.
  float speedNormal = 10.f;
  float speedFast = 50.f;
  /// Degrees per unit of "Mouse X" / "Mouse Y".
  float mouseSensitivityX = 5.f;
  float mouseSensitivityY = 5.f;
  /// Accumulated pitch, degrees, held within -89.5..89.5.
  float rotY = 0.f;

  /// A rigid body on the same object gets its rotation frozen, so collisions never spin the view.
  void start() override;
  void update() override;
};

}  // namespace game
