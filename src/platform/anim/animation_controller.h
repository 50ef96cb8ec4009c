#pragma once
// AnimationController: named float, bool and trigger parameters that drive small clips
// written in code. The game sets parameters ("IsDoor", "isTrue", "Walking", "aniSpeed");
// the clips read them every frame and move their object: swing a door, fade the screen,
// walk a figure forward by itself (root motion).
//
// The scene builder picks which clips an object plays:
//   auto& anim = door.addComponent<eng::AnimationController>();
//   anim.addClip<eng::DoorSwingClip>(doorLeaf.handle());
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/engine.h"

namespace eng {

class AnimationController;

/// One clip: a small piece of code advanced each frame in scaled time.
class AnimationClip {
 public:
  virtual ~AnimationClip() = default;
  /// Advances by `dt` seconds of scaled time (already multiplied by the controller's speed).
  virtual void update(AnimationController& controller, float dt) = 0;
  /// A copy with the same settings and fresh playback state.
  virtual std::unique_ptr<AnimationClip> clone() const = 0;
  /// After the owning object was copied: re-point handles into the copy.
  virtual void remapAfterClone(const CloneMap&) {}
};

/// Writes clone() for a clip whose settings copy and whose playback state lives in `state`.
template <class Derived>
class ClipOf : public AnimationClip {
 public:
  std::unique_ptr<AnimationClip> clone() const override {
    auto copy = std::make_unique<Derived>(static_cast<const Derived&>(*this));
    copy->state = {};
    return copy;
  }
};

/// A component that takes a figure's walk (a physics body) can receive the root motion
/// instead of the transform being moved; the animation layer needs no physics for that.
class RootMotionReceiver {
 public:
  virtual ~RootMotionReceiver() = default;
  /// `worldDelta` metres this frame over `dt` scaled seconds (dt > 0).
  virtual void applyRootMotion(glm::vec3 worldDelta, float dt) = 0;
};

class AnimationController final : public ComponentOf<AnimationController> {
 public:
  enum class ParameterType { Float, Bool, Trigger };

  AnimationController() = default;
  /// A copy plays the same clips from their start; parameters start at their defaults.
  AnimationController(const AnimationController& other);

  /// Playback speed of every clip (1 = normal).
  float speed = 1.f;

  // Parameters. A parameter is created by its first set; reading an absent one gives
  // 0 / false. Setting a name already used with another type is refused and logged.
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  /// Raises a trigger; it stays raised until a clip consumes it or resetTrigger.
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool getTrigger(std::string_view name) const;
  bool hasParameter(std::string_view name) const { return find(name) != nullptr; }

  /// For clips: true if the trigger was raised, and lowers it.
  bool consumeTrigger(std::string_view name);

  template <class C, class... Args>
  C& addClip(Args&&... args) {
    auto clip = std::make_unique<C>(std::forward<Args>(args)...);
    C& ref = *clip;
    clips_.push_back(std::move(clip));
    return ref;
  }
  /// The first clip of type C, or nullptr.
  template <class C>
  C* clip() const {
    for (const auto& c : clips_) {
      if (auto* t = dynamic_cast<C*>(c.get())) return t;
    }
    return nullptr;
  }
  std::size_t clipCount() const { return clips_.size(); }

  /// For clips: moves the object by `worldDelta` this frame, through a RootMotionReceiver on
  /// the same object if there is one, otherwise by moving the transform.
  void applyRootMotion(glm::vec3 worldDelta, float dt);

  void update() override;
  void remapAfterClone(const CloneMap& map) override;

 private:
  struct Parameter {
    std::string name;
    ParameterType type;
    float number = 0.f;
    bool flag = false;
  };
  Parameter* find(std::string_view name);
  const Parameter* find(std::string_view name) const;
  Parameter* obtain(std::string_view name, ParameterType type);

  std::vector<Parameter> parameters_;
  std::vector<std::unique_ptr<AnimationClip>> clips_;
};

}  // namespace eng
