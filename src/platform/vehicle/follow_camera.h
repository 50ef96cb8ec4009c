#pragma once
// The chase-camera rig: a component on its own object that keeps that object behind and
// above its target, looking at it. With no target it chases the object tagged "Player".
// Switching the component off freezes the rig where it is (the camera switch).
//
// Nothing solid stays between the camera and the target: the rig casts from the point it looks
// at towards where it wants to be and, when a building or tree is in the way, pulls in in front
// of it at once (easing back out once the way is clear). The other view is the driver's seat:
// at the vehicle's driverEye (VehicleSettings), looking ahead.
#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace eng {

class SceneObject;

class FollowCamera : public ComponentOf<FollowCamera> {
 public:
  enum class View { Chase, DriverSeat };

  /// The object to chase; empty: the object tagged "Player", looked up each frame until found.
  Handle<SceneObject> target;
  float distance = 13.f;       ///< metres behind the target
  float height = 5.f;          ///< metres above the target's origin
  float lookHeight = 1.8f;     ///< the point looked at, metres above the target's origin
  float followRate = 10.f;     ///< 1/s: how fast the position closes in (higher is stiffer)
  float turnRate = 8.f;        ///< 1/s: how fast the heading swings round behind the target
  float clearance = 0.5f;      ///< metres kept in front of anything between camera and target
  float nearest = 1.5f;        ///< metres: the rig never pulls in closer than this to the look point
  View view = View::Chase;
  /// Held: look at the right side of the target, where the kerb runs (from the driver's seat
  /// out of the right-hand windows; in the chase view from beside the right rear corner).
  bool lookRight = false;

  /// The object being chased now (target, or the found "Player"), or nullptr.
  SceneObject* chased() const { return chased_.get(); }
  /// Puts the rig straight into place on the next frame, without smoothing.
  void snap() { snapNext_ = true; }
  /// Chase view to the driver's seat and back.
  void toggleView();
  /// While something solid stood between the camera and the target on the last frame.
  bool pulledIn() const { return pulledIn_; }

  void onEnable() override { snapNext_ = true; }
  void lateUpdate() override;
  void remapAfterClone(const CloneMap& map) override;

 private:
  /// Where the camera may stand on the way from `focus` to `wanted`, in front of any obstacle.
  glm::vec3 unobstructed(const SceneObject& chased, glm::vec3 focus, glm::vec3 wanted);
  void placeInCab(const SceneObject& chased);

  Handle<SceneObject> chased_;
  float heading_ = 0.f;  // degrees
  bool snapNext_ = true;
  bool pulledIn_ = false;
};

}  // namespace eng
