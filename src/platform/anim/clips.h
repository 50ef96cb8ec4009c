#pragma once
// The game's clips. Each reads its parameters from the controller it is added to.
//
//   DoorSwingClip    bool "IsDoor": a door leaf (another object) eases open and closed
//   ScreenFadeClip   bool "isTrue": fade to black and back; alpha() is the overlay's opacity
//   DriverWalkClip   triggers "Walking" and "DoorOpen": the driver walks off by itself, then
//                    stops for the door gesture
//   PassengerClip    float "aniSpeed": 0 idle, about 0.3 and 0.6 walking (faster with the value),
//                    1 seated
//
// Walking figures move themselves forward along their heading (root motion): a figure that
// faces a point and walks gets there without any other code moving it.
// Figures may have limb children named "LegL", "LegR", "ArmL", "ArmR" (hanging along -Y);
// the clips swing them when present.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animation_controller.h"

namespace eng {

/// Finds a figure's limbs once and poses them (rotations about their local X axis, degrees).
struct LimbRig {
  Handle<SceneObject> legL, legR, armL, armR;
  glm::quat rest[4];
  bool searched = false;

  void find(Transform& root);
  /// Positive angles swing the limb backwards, negative forwards.
  void pose(float legLeft, float legRight, float armLeft, float armRight);
};

class DoorSwingClip final : public ClipOf<DoorSwingClip> {
 public:
  struct Settings {
    std::string parameter = "IsDoor";
    /// Rotation of the open door from its closed pose, degrees about `axis` (door's local axes).
    float openAngle = -90.f;
    glm::vec3 axis{0.f, 1.f, 0.f};
    /// Scaled seconds for a full swing either way.
    float seconds = 1.f;
  };

  /// `door` is the leaf that swings; its local rotation now is the closed pose.
  explicit DoorSwingClip(Handle<SceneObject> door) : DoorSwingClip(std::move(door), Settings{}) {}
  DoorSwingClip(Handle<SceneObject> door, Settings settings);

  void update(AnimationController& controller, float dt) override;
  void remapAfterClone(const CloneMap& map) override { door_ = map.remap(door_); }

  /// 0 closed .. 1 open, eased as shown.
  float openAmount() const;
  bool isOpen() const { return state.progress >= 1.f; }
  bool isClosed() const { return state.progress <= 0.f; }
  const Settings& settings() const { return settings_; }

 private:
  friend class ClipOf<DoorSwingClip>;
  Handle<SceneObject> door_;
  Settings settings_;
  glm::quat closed_{1.f, 0.f, 0.f, 0.f};
  struct State {
    float progress = 0.f;  // linear 0..1
    bool posed = false;    // the leaf shows `progress` (a copy may start with a half-open leaf)
  } state;
};

class ScreenFadeClip final : public ClipOf<ScreenFadeClip> {
 public:
  struct Settings {
    std::string parameter = "isTrue";
    /// Scaled seconds from clear to black (and back).
    float seconds = 1.f;
  };
  ScreenFadeClip() : ScreenFadeClip(Settings{}) {}
  explicit ScreenFadeClip(Settings settings) : settings_(std::move(settings)) {}

  void update(AnimationController& controller, float dt) override;

  /// Opacity of the black overlay: 0 clear .. 1 black.
  float alpha() const { return state.alpha; }
  const Settings& settings() const { return settings_; }

 private:
  friend class ClipOf<ScreenFadeClip>;
  Settings settings_;
  struct State {
    float alpha = 0.f;
  } state;
};

class DriverWalkClip final : public ClipOf<DriverWalkClip> {
 public:
  enum class Phase { Idle, Walking, DoorGesture, Standing };
  struct Settings {
    std::string walkTrigger = "Walking";
    std::string doorTrigger = "DoorOpen";
    /// Metres per scaled second along the figure's heading.
    float walkSpeed = 1.4f;
    /// Scaled seconds of the arm reaching for the door and back.
    float gestureSeconds = 1.2f;
  };
  DriverWalkClip() : DriverWalkClip(Settings{}) {}
  explicit DriverWalkClip(Settings settings) : settings_(std::move(settings)) {}

  void update(AnimationController& controller, float dt) override;

  Phase phase() const { return state.phase; }
  /// Walk cycle in radians (grows while walking).
  float walkPhase() const { return state.cycle; }
  const Settings& settings() const { return settings_; }

 private:
  friend class ClipOf<DriverWalkClip>;
  Settings settings_;
  struct State {
    Phase phase = Phase::Idle;
    float cycle = 0.f;
    float gesture = 0.f;  // seconds into the door gesture
    LimbRig rig;
  } state;
};

class PassengerClip final : public ClipOf<PassengerClip> {
 public:
  enum class Pose { Idle, Walking, Seated };
  struct Settings {
    std::string parameter = "aniSpeed";
    /// Walking speed per unit of the parameter: 0.3 walks at 1.2 m/s, 0.6 at 2.4 m/s.
    float metresPerSecondPerUnit = 4.f;
    /// Below this the figure stands; from `seatedFrom` up it sits.
    float idleBelow = 0.05f;
    float seatedFrom = 0.95f;
    /// Scaled seconds to sit down or stand up.
    float sitSeconds = 0.4f;
  };
  PassengerClip() : PassengerClip(Settings{}) {}
  explicit PassengerClip(Settings settings) : settings_(std::move(settings)) {}

  void update(AnimationController& controller, float dt) override;

  Pose pose() const { return state.pose; }
  /// Current root-motion speed, metres per scaled second (0 unless walking).
  float walkSpeed() const { return state.speed; }
  float walkPhase() const { return state.cycle; }
  /// 0 standing .. 1 seated.
  float sitAmount() const { return state.sit; }
  const Settings& settings() const { return settings_; }

 private:
  friend class ClipOf<PassengerClip>;
  Settings settings_;
  struct State {
    Pose pose = Pose::Idle;
    float speed = 0.f;
    float cycle = 0.f;
    float sit = 0.f;
    LimbRig rig;
  } state;
};

}  // namespace eng
