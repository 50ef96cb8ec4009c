// The shipped city built into a headless engine with physics: what the scene builder and the
// game's components will look up is there, in the right order, and stands where the data says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "art/model_kit.h"
#include "art/model_snowfall.h"
#include "data/content_set.h"
#include "passengers/walk_limits.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_services.h"
#include "platform/render/render_settings.h"
#include "scenes/world_builder.h"
#include "data_fixtures.h"

namespace content {
namespace {

// Checks a built city against the data it was built from. The BuiltWorld suite loads the content
// and builds the scene once in an engine with no window, then its tests read the same objects, so
// none of them may change the scene. They compare names, order, places and materials in
// WorldObjects with World, and cast rays to find what is solid. The WorldBuilderOptions tests each
// get a new engine and set their options before loadScene, since the build reads them there.
// StreetShapes sends altered json through the parser and builds from the result.
class BuiltWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A failed ASSERT returns from here at once with the three pointers still null, which
    // TearDownTestSuite can delete without harm.
    auto loaded = loadContent(CITYBUS_SOURCE_DIR "/assets", game::boardingWalkLimits());
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    content_ = new Content(std::move(loaded).value());
    engine_ = new eng::Engine();
    // The services go in ahead of loadScene, because the build runs inside that call and the
    // physics steps follow it.
    eng::installRenderServices(*engine_);
    engine_->emplaceService<eng::PhysicsWorld>(*engine_);
    objects_ = new WorldObjects();
    // The callback runs during loadScene and writes through objects_, so the object it points to
    // must exist by then. It captures nothing because the pointers are static members.
    engine_->registerScene("World", [](eng::Scene& s) { *objects_ = buildWorld(s, content_->world); });
    engine_->loadScene("World");
    engine_->runFor(0.05);  // a few physics steps: the static boxes are in the broadphase
  }
  static void TearDownTestSuite() {
    // WorldObjects points at scene objects and at the stops of the data, so it goes first, and the
    // content goes last, after the engine.
    delete objects_;
    delete engine_;
    delete content_;
  }

  static const World& world() { return content_->world; }
  static const WorldObjects& objects() { return *objects_; }
  static eng::Scene& scene() { return engine_->scene(); }
  static eng::PhysicsWorld& physics() { return engine_->service<eng::PhysicsWorld>(); }

  /// Height of the first solid surface under (x, z).
  static std::optional<float> groundAt(float x, float z) {
    // The ray starts at y 200 and runs 400 down, so it meets surfaces between y 200 and y -200; a
    // roof above 200 would be missed.
    const auto hit = physics().raycast({x, 200.f, z}, {0, -1, 0}, 400.f);
    if (!hit) return std::nullopt;
    return hit->point.y;
  }

  /// The box a collider object stands for, read back from the scene.
  static Box boxOf(const eng::SceneObject& o) {
    // The collider's centre is local to its object, so it is turned by the object's rotation
    // before the position is added. The box keeps only the yaw as its heading, and no scale is
    // applied.
    const auto* c = o.getComponent<eng::BoxCollider>();
    return {o.transform().position() + o.transform().rotation() * c->center(), c->size(), o.transform().eulerAngles().y};
  }

  // Static because gtest makes a new fixture object for each test, while the built city has to
  // last for the whole suite.
  static Content* content_;
  static eng::Engine* engine_;
  static WorldObjects* objects_;
};

Content* BuiltWorld::content_ = nullptr;
eng::Engine* BuiltWorld::engine_ = nullptr;
WorldObjects* BuiltWorld::objects_ = nullptr;

// Equal counts alone would also pass with a wrong object in the list, so each stop and route guide
// is looked up by its id as well.
TEST_F(BuiltWorld, EveryKeyedObjectOfTheDataIsThere) {
  EXPECT_EQ(objects().stops.size(), world().stops.size());
  EXPECT_EQ(objects().cities.size(), world().cities.size());
  EXPECT_EQ(objects().routeGuides.size(), world().routePaths.size());
  for (const Stop& s : world().stops) {
    const StopObjects* found = objects().stop(s.id);
    ASSERT_NE(found, nullptr) << s.id;
    EXPECT_EQ(found->root->name(), s.id);
  }
  // An unknown id must give null and not some default entry, because callers test the pointer to
  // learn whether the stop exists.
  EXPECT_EQ(objects().stop("no_such_stop"), nullptr);
  for (const RoutePath& p : world().routePaths) {
    ASSERT_NE(objects().routeGuide(p.id), nullptr) << p.id;
    EXPECT_FALSE(objects().routeGuide(p.id)->activeSelf()) << "a route guide waits for its route";
  }
}

TEST_F(BuiltWorld, DrawsWithFewRenderersOfSharedMaterials) {
  const auto renderers = scene().findObjectsOfType<eng::MeshRenderer>(true);
  // The set holds addresses, so two materials that look alike but were made separately count as
  // two. That is what makes the limit below a test of sharing.
  std::set<const eng::Material*> materials;
  std::size_t triangles = 0;
  for (const eng::MeshRenderer* r : renderers) {
    ASSERT_TRUE(r->mesh() && r->sharedMaterial()) << r->object().name();
    EXPECT_GT(r->mesh()->triangleCount(), 0u) << r->object().name();
    materials.insert(r->sharedMaterial().get());
    triangles += r->mesh()->triangleCount();
  }
  // Merged per map cell: a few hundred draws and a couple of dozen materials for the city.
  EXPECT_LT(renderers.size(), 3000u);
  // The lower limits catch a build that came out nearly empty, which the upper limits alone would
  // let through.
  EXPECT_GT(renderers.size(), 100u);
  EXPECT_LT(materials.size(), 30u);
  EXPECT_GT(triangles, 10000u);
}

TEST_F(BuiltWorld, CollidersMatchTheSolidsAndKeepBoxesSmall) {
  const std::vector<Solid>& solids = objects().solids;
  // The solids are worked out from the data a second time, so a solid dropped during the build
  // shows up as a difference in count.
  EXPECT_EQ(solids.size(), worldSolids(world()).size());
  std::size_t buildings = 0, kerbs = 0;
  for (const Solid& s : solids) {
    ASSERT_NE(s.object, nullptr);
    const Box built = boxOf(*s.object);
    EXPECT_NEAR(glm::length(built.center - s.box.center), 0.f, 1e-3f);
    // The constant is half a side, so it is doubled to compare with the full size. Only x and z
    // are limited; a box may be as tall as it likes.
    EXPECT_LE(std::max(built.size.x, built.size.z), 2.f * kMaxBoxHalfExtent + 1e-3f) << s.object->name();
    EXPECT_FALSE(s.object->getComponent<eng::BoxCollider>()->isTrigger());
    // Each comparison adds 1 when it is true and 0 when it is not.
    buildings += s.kind == SolidKind::Building;
    kerbs += s.kind == SolidKind::Kerb;
  }
  // One solid for each building and each kerb in the data: a build that cut one of them into
  // several boxes would fail here.
  EXPECT_EQ(buildings, world().buildings.size());
  EXPECT_EQ(kerbs, world().kerbs.size());
  // At least, not exactly, since the physics world may also hold colliders that are not listed as
  // solids, such as the stops' volumes.
  EXPECT_GE(physics().colliderCount(), solids.size());
}

TEST_F(BuiltWorld, NoBuildingStandsOnARoad) {
  std::vector<Rect> roads;
  for (const Solid& s : objects().solids) {
    if (s.kind == SolidKind::Road) roads.push_back(footprint(boxOf(*s.object)));
  }
  // With no roads the loops below would compare nothing and the test would pass, so an empty list
  // fails here.
  ASSERT_FALSE(roads.empty());
  for (const Solid& s : objects().solids) {
    // Posts are held to the same rule as buildings; the other kinds are skipped, the roads
    // themselves among them.
    if (s.kind != SolidKind::Building && s.kind != SolidKind::Post) continue;
    const Rect b = footprint(boxOf(*s.object));
    for (const Rect& r : roads) EXPECT_FALSE(overlaps(b, r)) << s.object->name();
  }
}

TEST_F(BuiltWorld, RoadsPavementsAndRoofsAreSolidAtTheirHeight) {
  for (const Stop& s : world().stops) {
    const auto y = groundAt(s.place.position.x, s.place.position.z);
    ASSERT_TRUE(y) << s.id;
    EXPECT_NEAR(*y, 0.f, 0.01f) << s.id << " stands on the road";
  }
  for (const CityPlaces& c : world().cities) {
    const auto y = groundAt(c.driverSpwan.position.x, c.driverSpwan.position.z);
    ASSERT_TRUE(y) << c.name;
    EXPECT_NEAR(*y, kKerbHeight, 0.01f) << c.name << "'s driver starts on the pavement";
  }
  // Takes buildings 0, 17, 34 and so on, a sample spread over the list in place of a ray for each
  // one.
  for (std::size_t i = 0; i < world().buildings.size(); i += 17) {
    const Box& b = world().buildings[i];
    const auto y = groundAt(b.center.x, b.center.z);
    ASSERT_TRUE(y);
    // The roof is the centre plus half the height: a box centred at y 10 and 20 high has its roof
    // at 20.
    EXPECT_NEAR(*y, b.center.y + b.size.y * 0.5f, 0.01f) << "building " << i;
  }
  // Stop volumes are triggers: a ray for the ground passes through them.
  const Stop& first = world().stops.front();
  // The result can be read without a check here, because the loop above has already asserted a hit
  // under each stop, this one included.
  EXPECT_NEAR(*groundAt(first.place.position.x, first.place.position.z), 0.f, 0.01f);
}

TEST_F(BuiltWorld, StopsKeepTheirChildrenInLayoutOrder) {
  for (const StopObjects& s : objects().stops) {
    const Stop& stop = *s.stop;
    const StopLayout& layout = world().layoutOf(stop);
    eng::SceneObject& root = *s.root;
    EXPECT_EQ(root.tag(), tagName(stop.tag)) << stop.id;
    EXPECT_FALSE(root.activeSelf()) << stop.id << " waits for the level setup to show it";
    // Way points add one child to the root, however many there are: 3 layout children with 5 way
    // points make 4 children. The loop over the layout finds its own children from index 0, so the
    // extra one comes last and shifts none of them.
    const int walkGroup = layout.wayPoints.empty() ? 0 : 1;
    ASSERT_EQ(root.transform().childCount(), static_cast<int>(layout.children.size()) + walkGroup) << stop.id;
    ASSERT_EQ(s.wayPoints.size(), layout.wayPoints.size()) << stop.id;
    for (std::size_t k = 0; k < s.wayPoints.size(); ++k) {
      EXPECT_TRUE(s.wayPoints[k]->compareTag("wayPoint"));
      EXPECT_TRUE(s.wayPoints[k]->getComponent<eng::BoxCollider>()->isTrigger());
      // The layout's way points are relative to a stop, and atStop gives the world position for
      // this one, turned and moved with it.
      EXPECT_NEAR(glm::length(s.wayPoints[k]->transform().position() - world().atStop(stop, layout.wayPoints[k])), 0.f, 1e-3f);
    }
    // Children are matched by index and not by name, so a build that makes the right children in
    // another order fails.
    for (std::size_t c = 0; c < layout.children.size(); ++c) {
      const eng::SceneObject* child = root.child(static_cast<int>(c));
      EXPECT_EQ(child->name(), layout.children[c].name) << stop.id;
      EXPECT_NEAR(glm::length(child->transform().position() - world().stopChildPlace(stop, c).position), 0.f, 1e-3f);
    }
    // The parking marker sits where the bus controller looks for it.
    const int markerAt = stop.tag == StopTag::Start ? 1 : 0;
    EXPECT_EQ(root.child(markerAt), s.marker) << stop.id;
    // The comparison above also holds when both sides are null, so the marker needs a check of its
    // own before it is used.
    ASSERT_NE(s.marker, nullptr);
    const auto* fill = s.marker->getComponent<eng::MeshRenderer>();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->sharedMaterial()->shader(), eng::ShaderKind::Transparent);
    // Only asks for more green than red, so the exact shade can be changed without touching this
    // test.
    EXPECT_GT(fill->sharedMaterial()->color().g, fill->sharedMaterial()->color().r);
    const auto* volume = root.getComponent<eng::BoxCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger());
    EXPECT_EQ(volume->size(), layout.trigger.size);
    // The angles are compared as plain numbers without wrapping: a heading of -90 in the data
    // would not match 270 read from the transform, though both face the same way.
    EXPECT_NEAR(root.transform().eulerAngles().y, stop.place.heading, 1e-2f);
  }
}

TEST_F(BuiltWorld, CityPlacesPointAtTheirFirstStop) {
  // Cities in the data and in the built objects run in parallel, so the same index must mean the
  // same city in both.
  for (std::size_t i = 0; i < world().cities.size(); ++i) {
    const CityPlaces& data = world().cities[i];
    const CityPlaceObjects& c = objects().cities[i];
    EXPECT_EQ(c.name, data.name);
    EXPECT_NEAR(glm::length(c.busStartSpwan->transform().position() - data.busStartSpwan.position), 0.f, 1e-3f);
    EXPECT_NEAR(c.busStartSpwan->transform().eulerAngles().y, data.busStartSpwan.heading, 1e-2f);
    EXPECT_NEAR(glm::length(c.driverSpwan->transform().position() - data.driverSpwan.position), 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(c.pessengersSpwan->transform().position() - data.pessengersSpwan.position), 0.f, 1e-3f);
    ASSERT_NE(c.pessengerPickPoint, nullptr);
    // In the data the pick point is an index into the list of stops, while the built city holds
    // the object itself; the stop's id, used as the object's name, ties the two together.
    EXPECT_EQ(c.pessengerPickPoint->name(), world().stops[static_cast<std::size_t>(data.pessengerPickPoint)].id);
    EXPECT_TRUE(c.pessengerPickPoint->compareTag("Start"));
  }
}

TEST_F(BuiltWorld, RouteGuidesLeadFromTheFirstStopAlongTheRoad) {
  for (const RoutePath& path : world().routePaths) {
    const eng::SceneObject* guide = objects().routeGuide(path.id);
    const auto* r = guide->getComponent<eng::MeshRenderer>();
    ASSERT_NE(r, nullptr) << path.id;
    const auto& vertices = r->mesh()->vertices();
    ASSERT_FALSE(vertices.empty());
    // Looks at vertices 0, 3, 6 and so on, which is enough to catch an arrow that leaves the road.
    for (std::size_t v = 0; v < vertices.size(); v += 3) {
      const glm::vec3 p = vertices[v].position;
      // A point counts as on the road within the margin given to onRoad, or over a kerb whose top
      // is level with the road. A kerb centred at y -0.05 and 0.1 high tops out at 0 and counts;
      // one centred at 0.075 and 0.15 high tops out at 0.15 and does not.
      const bool onRoadLevel = world().onRoad(p, 1.f) || std::any_of(world().kerbs.begin(), world().kerbs.end(), [&](const Box& k) {
                                 return k.center.y + k.size.y / 2 <= 0.01f && contains(footprint(k), ground(p));
                               });
      // ASSERT ends the test at the first stray vertex, so one bad guide does not print a line for
      // each of its arrows.
      ASSERT_TRUE(onRoadLevel) << path.id << " arrow at (" << p.x << ", " << p.z << ")";
    }
    // The first arrow is a few metres past the route's first stop.
    const int road = world().roadBetween(path.nodes[0], path.nodes[1]);
    const Stop* start = nullptr;
    for (const Stop& s : world().stops) {
      if (s.tag == StopTag::Start && s.road == road && world().firstNode(s.road, s.reversed) == path.nodes[0]) start = &s;
    }
    ASSERT_NE(start, nullptr) << path.id;
    EXPECT_LT(glm::length(ground(vertices.front().position) - ground(start->place.position)), 12.f) << path.id;
  }
}

TEST_F(BuiltWorld, EachLookSharesItsRoadAndVergeMaterials) {
  std::size_t snowTrees = 0, forestTrees = 0;
  for (const eng::MeshRenderer* r : scene().findObjectsOfType<eng::MeshRenderer>(true)) {
    // The bounds come from the mesh without the object's transform, so this relies on the merged
    // road and verge meshes having their vertices in world coordinates.
    const glm::vec3 mid = (r->mesh()->boundsMin() + r->mesh()->boundsMax()) * 0.5f;
    const District* d = world().districtAt(mid);
    const std::string& name = r->object().name();
    if (name == "Road" || name == "Verge") {
      // Only roads and verges must lie in a district; for other renderers a null result is fine,
      // as it is not used.
      ASSERT_NE(d, nullptr) << name;
      const LookParts& look = objects().look(d->look);
      EXPECT_EQ(r->sharedMaterial(), name == "Road" ? look.road : look.roadSides);
    }
    const eng::Transform* parent = r->transform().parent();
    // Counts direct children of the look's elements object, compared by address. Something hung
    // deeper in the hierarchy is not counted.
    if (parent == &objects().look(Look::Snow).elements->transform()) ++snowTrees;
    if (parent == &objects().look(Look::Forest).elements->transform()) ++forestTrees;
  }
  EXPECT_GT(snowTrees, 0u);
  EXPECT_GT(forestTrees, 0u);
  const eng::SceneObject* snow = objects().look(Look::Snow).snowFall;
  ASSERT_NE(snow, nullptr);
  // The snowfall effect has one area for each Snow district, so adding such a district to the data
  // must add an area too.
  const auto snowy = std::count_if(world().districts.begin(), world().districts.end(), [](const District& d) { return d.look == Look::Snow; });
  EXPECT_EQ(snow->getComponent<SnowFallEffect>()->areas.size(), static_cast<std::size_t>(snowy));
  EXPECT_EQ(objects().look(Look::Forest).snowFall, nullptr);
  // The two looks differ, and a theme swapping one look's road texture leaves the other alone.
  EXPECT_NE(objects().look(Look::Snow).road, objects().look(Look::Forest).road);
  EXPECT_EQ(objects().look(Look::Snow).road->mainTexture(), objects().look(Look::Snow).roadTexture);
  EXPECT_FLOAT_EQ(objects().look(Look::Forest).road->color().r, 0.4f);
  EXPECT_FLOAT_EQ(objects().look(Look::Snow).road->color().r, 0.55f);
}

TEST_F(BuiltWorld, SetsTheSceneLightAndSky) {
  const auto& settings = engine_->service<eng::RenderSettings>();
  ASSERT_NE(settings.skybox, nullptr);
  EXPECT_EQ(settings.skybox->shader(), eng::ShaderKind::Skybox);
  // The vector is the way the light travels and not the way to the sun, hence a negative y.
  EXPECT_LT(settings.sunDirection.y, 0.f) << "the sun shines down";
}

// The shipped world on a bare engine with the render services, built with the options a test sets.
class WorldBuilderOptions : public ::testing::Test {
 protected:
  // Registers the scene but does not load it. The callback reads options only when loadScene runs,
  // which leaves the test time to change them first.
  void SetUp() override {
    auto loaded = loadContent(CITYBUS_SOURCE_DIR "/assets", game::boardingWalkLimits());
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    content = std::make_unique<Content>(std::move(loaded).value());
    eng::installRenderServices(engine);
    engine.registerScene("World", [this](eng::Scene& s) { objects = buildWorld(s, content->world, options); });
  }
  // Members are destroyed from last to first, so the content, declared ahead of the engine,
  // outlives the scene built from it.
  std::unique_ptr<Content> content;
  eng::Engine engine;
  WorldOptions options;
  WorldObjects objects;
};

TEST_F(WorldBuilderOptions, StopsAndGuidesCanStartShownAndCollidersBeLeftOut) {
  options.stopsActive = true;
  options.routeGuidesActive = true;
  options.colliders = false;
  engine.loadScene("World");
  for (const StopObjects& s : objects.stops) EXPECT_TRUE(s.root->activeInHierarchy());
  for (const eng::SceneObject* g : objects.routeGuides) EXPECT_TRUE(g->activeInHierarchy());
  std::size_t volumes = 0;
  // Each stop has one volume on its root and one for each way point, so a stop with 4 way points
  // brings 5.
  for (const StopObjects& s : objects.stops) volumes += 1 + s.wayPoints.size();
  EXPECT_EQ(engine.scene().findObjectsOfType<eng::BoxCollider>(true).size(), volumes) << "only the stops' volumes";
  EXPECT_FALSE(objects.solids.empty()) << "the solids are still listed";
  // Without colliders a listed solid has no object, so code that walks the solids must check the
  // pointer before using it.
  for (const Solid& s : objects.solids) EXPECT_EQ(s.object, nullptr);
}

// A second build of the same world with the mesh cache makes the same objects, drawn with the
// very meshes of the first (nothing is made again), and the fresh materials of its own scene.
TEST_F(WorldBuilderOptions, ALaterBuildReusesTheCitysMeshes) {
  // The options hold only a pointer to the cache, so it has to live through both loads.
  WorldMeshCache cache;
  options.meshes = &cache;
  options.colliders = false;

  // Names are copied out of the renderers so that the records of the first scene can still be
  // compared after the second load.
  struct Drawn {
    std::string name;
    const eng::Mesh* mesh;
    std::string material;
  };
  auto drawn = [&] {
    std::vector<Drawn> out;
    for (const auto* r : engine.scene().findObjectsOfType<eng::MeshRenderer>(true)) {
      out.push_back({r->object().name(), r->mesh().get(), r->sharedMaterial()->name()});
    }
    return out;
  };
  engine.loadScene("World");
  ASSERT_TRUE(cache.filled);
  ASSERT_FALSE(cache.pieces.empty());
  const std::vector<Drawn> first = drawn();
  engine.loadScene("World");
  const std::vector<Drawn> second = drawn();
  // The loop below indexes both lists with one counter, so different lengths must stop the test
  // here.
  ASSERT_EQ(first.size(), second.size());
  std::set<const eng::Mesh*> cached;
  for (const auto& piece : cache.pieces) cached.insert(piece.mesh.get());
  std::size_t shared = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].name, second[i].name);
    EXPECT_EQ(first[i].material, second[i].material);
    // The cache keeps its meshes alive, so an equal address really means the same mesh and not a
    // new one placed in freed memory. Meshes outside the cache are compared by name and material
    // only.
    if (cached.count(second[i].mesh)) {
      EXPECT_EQ(first[i].mesh, second[i].mesh) << second[i].name;
      ++shared;
    }
  }
  // Each cached piece is drawn by one renderer, so a piece that was cached but not used again
  // makes the count fall short.
  EXPECT_EQ(shared, cache.pieces.size());
}


// The city's meshes made ahead a slice at a time are the ones a build makes by itself; a build
// that comes before the slices are done makes the rest itself, and the maker left behind then
// stops without touching the cache again.
TEST_F(WorldBuilderOptions, MeshesMadeAheadInSlicesAreTheOnesABuildMakes) {
  options.colliders = false;
  // The caches compared here are filled separately and hold different mesh objects, so they are
  // matched by vertex count, piece by piece and in order.
  const auto vertexCounts = [](const WorldMeshCache& c) {
    std::vector<std::size_t> out;
    for (const auto& piece : c.pieces) out.push_back(piece.mesh->vertices().size());
    return out;
  };
  WorldMeshCache whole;
  options.meshes = &whole;
  engine.loadScene("World");
  ASSERT_TRUE(whole.filled);

  // A second engine with render services and no scene: the maker can work before any scene is
  // loaded. It is declared ahead of both makers because they use it.
  eng::Engine ahead;
  eng::installRenderServices(ahead);
  WorldMeshCache sliced;
  WorldMeshMaker maker(ahead, content->world, sliced);
  // Starts at 1 because the call that returns false ends the loop without being counted: three
  // times true and then false gives 4.
  int slices = 1;
  while (maker.step()) ++slices;
  EXPECT_GT(slices, 8) << "the trees come a few at a time";
  ASSERT_TRUE(sliced.filled);
  EXPECT_EQ(vertexCounts(sliced), vertexCounts(whole));
  EXPECT_EQ(sliced.streetTrees.size(), whole.streetTrees.size());
  EXPECT_FALSE(maker.step()) << "done stays done";

  WorldMeshCache interrupted;
  WorldMeshMaker early(ahead, content->world, interrupted);
  // Four steps must leave work to do, or the build below would find a finished cache and the
  // interrupted case would not be tested.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(early.step());
  options.meshes = &interrupted;
  engine.loadScene("World");
  ASSERT_TRUE(interrupted.filled);
  EXPECT_EQ(vertexCounts(interrupted), vertexCounts(whole));
  // Taken before the late step, so a maker that made the first piece again would show up as a
  // changed address.
  const eng::Mesh* first = interrupted.pieces.front().mesh.get();
  EXPECT_FALSE(early.step());
  EXPECT_EQ(interrupted.pieces.front().mesh.get(), first);
}

// Real street shapes the loader accepts: each builds into sound boxes and the physics steps on.
TEST(StreetShapes, ADeadEndAndAStraightRoadSplitInTwoBuildAndStep) {
  using nlohmann::json;
  const auto road = [](const char* from, const char* to) {
    return json{{"from", from}, {"to", to}, {"lanes", 2}, {"laneWidth", 3.5}};
  };
  // Each case has a name for the trace, an edit to the json, and the id of the node whose junction
  // is checked afterwards.
  const struct {
    const char* name;
    std::function<void(json&)> shape;
    const char* node;
  } cases[] = {
      {"a dead end south of 's'",
       [&](json& w) {
         // The new node has a single road, so nothing continues or crosses there.
         w["nodes"].push_back({{"id", "dead"}, {"position", {0, 0, -420}}});
         w["roads"].push_back(road("s", "dead"));
       },
       "dead"},
      {"the road from 'w' to 'c' split at 'm'",
       [&](json& w) {
         // The old road is cut short at the new node and a second road carries on to 'c', so two
         // roads meet in a straight line with none crossing.
         for (auto& r : w["roads"]) {
           if (r["from"] == "w" && r["to"] == "c") r["to"] = "m";
         }
         w["nodes"].push_back({{"id", "m"}, {"position", {-150, 0, 0}}});
         w["roads"].push_back(road("m", "c"));
       },
       "m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits its own fresh copy, so the first shape does not leak into the second.
    json doc = test::smallWorld();
    c.shape(doc);
    auto parsed = parseWorld(doc.dump(), "world.json");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const World world = std::move(parsed).value();
    for (std::size_t i = 0; i < world.nodes.size(); ++i) {
      if (world.nodes[i].id != c.node) continue;
      // With one road, or two in line, there is no crossing road to give the junction its width,
      // so both half sizes are checked.
      EXPECT_GT(world.nodes[i].junctionHalf.x, 0.f);
      EXPECT_GT(world.nodes[i].junctionHalf.y, 0.f);
    }
    for (const Box& b : world.roadTiles()) {
      // A box with a zero or negative side has no volume to collide with, so all three sides must
      // be positive.
      EXPECT_TRUE(b.size.x > 0.f && b.size.y > 0.f && b.size.z > 0.f) << b.center.x << ", " << b.center.z;
    }
    eng::Engine engine;
    eng::installRenderServices(engine);
    engine.emplaceService<eng::PhysicsWorld>(engine);
    WorldObjects objects;
    engine.registerScene("World", [&](eng::Scene& s) { objects = buildWorld(s, world); });
    engine.loadScene("World");
    // Long enough for physics steps to run over the new boxes, which loading alone would not show.
    engine.runFor(0.1);
    EXPECT_FALSE(objects.solids.empty());
  }
}

}  // namespace
}  // namespace content
