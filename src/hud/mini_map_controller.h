#pragma once
// On the map panel: moves one icon per tracked object to where the object lies in the map
// camera's view, clamped 10 units inside the panel's edges, twice a second.
//
// The list of tracked objects is shared by the whole run (it outlives scene loads); tracked
// objects add themselves when they start and remove themselves when destroyed.
#include <vector>

#include "hud/map_object.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"

namespace game {

class MiniMapController : public eng::ComponentOf<MiniMapController> {
 public:
  /// Seconds between icon redraws.
  static constexpr float kRedrawInterval = 0.5f;
  /// How far inside the panel's edges an icon stays, reference pixels.
  static constexpr float kEdgeInset = 10.f;

  /// The camera whose view icon positions are computed in.
  eng::Handle<eng::Camera> mapCamera;
  /// Scaled seconds to the next redraw.
  float updateDelay = kRedrawInterval;

  /// Every registered object, in registration order; made on first use, kept for the run.
  static std::vector<MapObject>& mapObjects();
  /// Copies `img`'s whole object (with no parent) as the icon of `obj`.
  static void RegisterMapObject(eng::SceneObject& obj, eng::Image& img);
  /// Destroys the icons of every record of `obj` and drops those records; the rest keep
  /// their order.
  static void RemoveMapObject(eng::SceneObject& obj);
  /// Forgets every record without touching objects (tests start from an empty list).
  static void resetMapObjects();

  void update() override;

 private:
  void DrawIcons();
};

}  // namespace game
