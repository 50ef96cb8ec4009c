#pragma once
// A lamp post that gives way. Struck by a vehicle faster than a walking pace it bends over
// where it stands: it stops blocking, the vehicle runs on with most of its speed (the bus's own
// collision has already cost comfort), and the post stays leaning, drawn on its own. Struck
// slower it holds like any wall, and the bus backs away from it.
//
// The standing post is part of the street's merged meshes; at the strike its triangles are
// taken out of them and drawn by a small object of its own that leans about the foot.
#include <vector>

#include <glm/glm.hpp>

#include "art/model_mesh.h"
#include "platform/scene/engine.h"

namespace eng {
class MeshRenderer;
}  // namespace eng

namespace game {

class StreetPost : public eng::ComponentOf<StreetPost> {
 public:
  /// One piece of the standing post inside a merged mesh.
  struct Part {
    eng::Handle<eng::MeshRenderer> merged;
    content::MeshSpan span;
  };

  // Scene setup.
  /// Where the post stands, world metres: it leans over about this point.
  glm::vec3 foot{0.f};
  /// Its painted parts and its lamp head in the street's meshes.
  std::vector<Part> parts;
  /// Metres from the camera beyond which the bent post is not drawn (nor are standing posts).
  float hiddenBeyond = 0.f;
  /// A strike slower than this (m/s, across the ground) is held: about a walking pace.
  float giveWaySpeed = 1.5f;
  /// Share of its speed the striking vehicle keeps.
  float keptSpeed = 0.75f;
  /// Degrees from upright the bent post ends at, and seconds it takes to get there.
  float leanDegrees = 32.f;
  float bendSeconds = 0.35f;

  /// Knocked over (and no longer solid).
  bool bent() const { return bent_; }
  /// Degrees it leans now.
  float lean() const { return lean_; }
  /// The object drawing the bent post, or null while it stands.
  eng::SceneObject* bentPost() const { return drawn_.get(); }

  void onCollisionEnter(const eng::Collision& collision) override;
  void fixedUpdate() override;
  void update() override;

 private:
  void giveWay();
  void drawApart();

  bool struck_ = false, bent_ = false;
  eng::Handle<eng::SceneObject> striker_;
  glm::vec3 strikeVelocity_{0.f}, strikeSpin_{0.f};
  glm::vec3 fallAxis_{1.f, 0.f, 0.f};
  float lean_ = 0.f, bending_ = 0.f;
  eng::Handle<eng::SceneObject> drawn_;
};

}  // namespace game
