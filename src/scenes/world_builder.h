#pragma once
// Turns the city data into scene objects: ground, roads with their paint, pavements and kerbs,
// buildings, trees, lamps and shelters (merged into a few meshes per map cell), the static
// colliders, the stops with their trigger volumes and children, the cities' start places, the
// route guides, and the scene's light and sky.
//
// What the scene builder looks up afterwards is keyed: stops by their world id (object name
// and WorldObjects::stop), the cities' places by city, route guides by route path id.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "art/model_mesh.h"
#include "data/geometry.h"
#include "data/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene.h"

namespace content {

/// The city's merged static meshes, made by the first build of a world and handed to later
/// builds of the same world: going back to the menu and on into a trip rebuilds the scene, not
/// the city's geometry. Keep one per world data.
struct WorldMeshCache {
  struct Piece {
    int district, cx, cz, slot;
    eng::MeshPtr mesh;
    eng::MeshPtr far;  ///< the plainer stand-in drawn from afar, if any
  };
  std::vector<Piece> pieces;
  /// Where each lamp (World::lamps order) lies in `pieces`, so a struck one can be taken out.
  struct LampPart {
    int piece = -1;  ///< index into `pieces`; -1: none
    MeshSpan span;
  };
  struct Lamp {
    LampPart paint, glow;
  };
  std::vector<Lamp> lamps;
  /// The trees planted along the streets (their colliders are made from them too).
  std::vector<Tree> streetTrees;
  bool filled = false;
};

/// Fills a WorldMeshCache a slice at a time (each a few milliseconds), so that the work can be
/// spread over frames ahead of the first trip. The slices together make exactly what one build
/// makes, in the same order; a cache already filled needs none.
class WorldMeshMaker {
 public:
  /// `cellSize` as in WorldOptions. Needs the render services. With `uploadAhead` the meshes
  /// are also handed to the renderer to put on the GPU before a scene draws them.
  WorldMeshMaker(eng::Engine& engine, const World& world, WorldMeshCache& cache, float cellSize = 200.f,
                 bool uploadAhead = true);
  ~WorldMeshMaker();
  WorldMeshMaker(const WorldMeshMaker&) = delete;
  WorldMeshMaker& operator=(const WorldMeshMaker&) = delete;
  /// Does the next slice; false once the cache is filled (then it does nothing).
  bool step();

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};

struct WorldOptions {
  /// Side of the map cells whose static meshes are merged (one draw per cell and material).
  float cellSize = 200.f;
  /// Static colliders for roads, kerbs, buildings and barriers.
  bool colliders = true;
  /// Stops start hidden: the level setup shows the ones a trip needs.
  bool stopsActive = false;
  /// Route guides start hidden: a chosen route shows its own.
  bool routeGuidesActive = false;
  /// Sets the scene's sun, ambient light and sky (RenderSettings) when the service is there.
  bool lighting = true;
  /// Where the merged meshes are kept between builds of this world; none: made every time.
  WorldMeshCache* meshes = nullptr;
};

/// What a static collider stands for.
enum class SolidKind { Road, Kerb, Building, Barrier, Post, Tree };

struct Solid {
  SolidKind kind = SolidKind::Road;
  Box box;                          ///< world space, as built
  eng::SceneObject* object = nullptr;  ///< holds its BoxCollider (null without colliders)
};

struct StopObjects {
  const Stop* stop = nullptr;
  /// Named after the stop's id and tagged "Start", "Finish" or "Mid"; its BoxCollider is the
  /// trigger volume; its children follow the layout's order.
  eng::SceneObject* root = nullptr;
  std::vector<eng::SceneObject*> children;
  /// The child holding the green parking box, or null.
  eng::SceneObject* marker = nullptr;
  /// The layout's walk for passengers leaving at the stop (mid stops): trigger volumes tagged
  /// "wayPoint" in the layout's order, under a "WayPoints" child that follows the layout's
  /// children (so the children the game counts keep their places).
  std::vector<eng::SceneObject*> wayPoints;
};

struct CityPlaceObjects {
  std::string name;
  eng::SceneObject* busStartSpwan = nullptr;
  eng::SceneObject* driverSpwan = nullptr;
  eng::SceneObject* pessengersSpwan = nullptr;
  /// The city's first stop.
  eng::SceneObject* pessengerPickPoint = nullptr;
};

/// The shared materials and object group of one look (Look::Snow or Look::Forest), the parts
/// an environment-theme component swaps.
struct LookParts {
  eng::MaterialPtr road;       ///< every road surface of that look's districts
  eng::MaterialPtr roadSides;  ///< every verge and the ground of that look's districts
  eng::MaterialPtr sky;
  eng::TexturePtr roadTexture, roadSidesTexture;
  /// Parent of the look's decorations (trees of the districts that have that look).
  eng::SceneObject* elements = nullptr;
  /// Snow look only: falling snow round the camera while it is over a snow district.
  eng::SceneObject* snowFall = nullptr;
};

struct WorldObjects {
  eng::SceneObject* root = nullptr;
  std::vector<StopObjects> stops;              ///< same order as World::stops
  std::vector<CityPlaceObjects> cities;        ///< same order as World::cities
  std::vector<eng::SceneObject*> routeGuides;  ///< same order as World::routePaths
  std::array<LookParts, 2> looks;              ///< indexed by Look
  std::vector<Solid> solids;

  /// The stop with world id `id`, or null.
  const StopObjects* stop(std::string_view id) const;
  /// The route guide with route path id `id`, or null.
  eng::SceneObject* routeGuide(std::string_view id) const;
  const LookParts& look(Look l) const { return looks[static_cast<std::size_t>(l)]; }
};

/// Builds `world` into `scene` under one root object named "World". Needs the render services.
WorldObjects buildWorld(eng::Scene& scene, const World& world, const WorldOptions& options = {});

/// The static colliders `world` calls for, in the order buildWorld makes them: road pieces,
/// kerbs, buildings, barriers, lamp posts, then trees (trunk, and crown above the buses). Every
/// box keeps within kMaxBoxHalfExtent of its
/// centre.
std::vector<Solid> worldSolids(const World& world);

}  // namespace content
