#pragma once
// The chase-camera rig: a component on its own object that keeps that object behind and
// above its target, looking at it. With no target it chases the object tagged "Player".
// Switching the component off freezes the rig where it is (the camera switch).
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace eng {

class SceneObject;

class FollowCamera : public ComponentOf<FollowCamera> {
 public:
  /// The object to chase; empty: the object tagged "Player", looked up each frame until found.
  Handle<SceneObject> target;
  float distance = 13.f;       ///< metres behind the target
  float height = 5.f;          ///< metres above the target's origin
  float lookHeight = 1.8f;     ///< the point looked at, metres above the target's origin
  float followRate = 6.f;      ///< 1/s: how fast the position closes in (higher is stiffer)
  float turnRate = 3.f;        ///< 1/s: how fast the heading swings round behind the target

  /// The object being chased now (target, or the found "Player"), or nullptr.
  SceneObject* chased() const { return chased_.get(); }
  /// Puts the rig straight into place on the next frame, without smoothing.
  void snap() { snapNext_ = true; }

  void onEnable() override { snapNext_ = true; }
  void lateUpdate() override;
  void remapAfterClone(const CloneMap& map) override;

 private:
  Handle<SceneObject> chased_;
  float heading_ = 0.f;  // degrees
  bool snapNext_ = true;
};

}  // namespace eng
