// The models' hierarchies: the named points, volumes and limbs the game and the animation
// clips look for, the shared meshes, and the palette they are painted from.
#include <gtest/gtest.h>

#include <set>

#include "art/model_kit.h"
#include "art/model_mesh.h"
#include "art/model_snowfall.h"
#include "art/models.h"
#include "data/store.h"
#include "data_fixtures.h"
#include "passengers/walk_limits.h"
#include "platform/anim/animation_controller.h"
#include "platform/anim/clips.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_services.h"

namespace content {
namespace {

// World-space bounds of every renderer at and under `o`.
struct Bounds {
  // The box starts inside out, so the first vertex sets both corners. If nothing is drawn it stays
  // that way, with lo far above hi.
  glm::vec3 lo{1e9f}, hi{-1e9f};
};
// Walks the tree and widens the box by every mesh vertex in world space. An inactive object is
// skipped with its whole subtree unless includeInactive is set. Moving each vertex, and not just
// the corners of a mesh's box, keeps the result tight when a part is turned.
void grow(Bounds& b, const eng::SceneObject& o, bool includeInactive = false) {
  if (!includeInactive && !o.activeSelf()) return;
  if (const auto* r = o.getComponent<eng::MeshRenderer>()) {
    const glm::mat4 m = o.transform().localToWorld();
    for (const eng::Vertex& v : r->mesh()->vertices()) {
      const glm::vec3 p = glm::vec3(m * glm::vec4(v.position, 1.f));
      b.lo = glm::min(b.lo, p);
      b.hi = glm::max(b.hi, p);
    }
  }
  for (const eng::Transform* c : o.transform().children()) grow(b, c->object(), includeInactive);
}
Bounds boundsOf(const eng::SceneObject& o, bool includeInactive = false) {
  Bounds b;
  grow(b, o, includeInactive);
  return b;
}

class Models : public ::testing::Test {
 protected:
  // Gives every test an engine with render services, an empty scene to build in and the parsed
  // store. The scene must be loaded before the tests call scene(). The parse result is checked
  // with EXPECT because ASSERT returns from its function, which a constructor does not allow.
  Models() {
    eng::installRenderServices(engine);
    engine.registerScene("Empty", [](eng::Scene&) {});
    engine.loadScene("Empty");
    auto loaded = parseStore(test::assetText("store.json"), "store.json", game::boardingWalkLimits());
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    store = std::move(loaded).value();
  }
  eng::Scene& scene() { return engine.scene(); }
  eng::Engine engine;
  Store store;
};

TEST_F(Models, BusCarriesTheBoardingWalkSeatsAndDriverPointOfItsLayout) {
  for (std::size_t i = 0; i < store.buses.size(); ++i) {
    const BusSpec& busSpec = store.buses[i];
    const BusLayout& layout = busSpec.layout;
    // The bus is built at the origin, so world positions can be compared directly with the
    // layout's coordinates. The move at the end of the loop comes after all these checks for that
    // reason.
    BusModel bus = buildBus(scene(), busSpec, static_cast<int>(i));
    ASSERT_NE(bus.root, nullptr);
    EXPECT_EQ(bus.root->name(), busSpec.name);

    // The sizes must agree before the loop uses one index for both lists. The seats below are
    // handled the same way.
    ASSERT_EQ(bus.wayPoints.size(), layout.wayPoints.size());
    for (std::size_t k = 0; k < bus.wayPoints.size(); ++k) {
      const eng::SceneObject& p = *bus.wayPoints[k];
      EXPECT_TRUE(p.compareTag("wayPoint"));
      EXPECT_NEAR(glm::length(p.transform().position() - layout.wayPoints[k]), 0.f, 1e-4f);
      const auto* volume = p.getComponent<eng::BoxCollider>();
      ASSERT_NE(volume, nullptr);
      EXPECT_TRUE(volume->isTrigger());
      EXPECT_EQ(volume->size(), layout.wayPointSize);
    }
    ASSERT_EQ(bus.seats.size(), layout.seats.size());
    for (std::size_t k = 0; k < bus.seats.size(); ++k) {
      EXPECT_NEAR(glm::length(bus.seats[k]->transform().position() - layout.seats[k]), 0.f, 1e-4f);
      EXPECT_NEAR(bus.seats[k]->transform().eulerAngles().y, 0.f, 1e-3f) << "passengers face ahead";
    }

    ASSERT_NE(bus.driverPoint, nullptr);
    EXPECT_TRUE(bus.driverPoint->compareTag("DriverPoint"));
    EXPECT_TRUE(bus.driverPoint->getComponent<eng::BoxCollider>()->isTrigger());
    // The seated driver hangs under the driver point, so the point's tag and trigger belong to the
    // parent and the visible figure can be switched on by itself.
    ASSERT_EQ(bus.driverPoint->child(0), bus.seatedDriver);
    EXPECT_FALSE(bus.seatedDriver->activeSelf()) << "shown by the intro's fade";
    EXPECT_NEAR(glm::length(bus.seatedDriver->transform().position() - layout.driverSeat), 0.f, 1e-4f);
    EXPECT_EQ(scene().findWithTag("DriverPoint") != nullptr, true);

    // The body fills the layout's size; mirrors, bumpers and the roof pod stick out a little.
    const Bounds b = boundsOf(*bus.root);
    // The hidden driver is left out of these bounds because boundsOf() skips inactive objects.
    EXPECT_NEAR(b.hi.z - b.lo.z, layout.size.z, 0.2f);
    EXPECT_NEAR(b.hi.y, layout.size.y, 0.45f);
    EXPECT_NEAR(b.lo.y, 0.f, 1e-3f) << "wheels on the ground";
    EXPECT_NEAR(bus.bodySize.z, layout.size.z, 1e-4f);
    bus.root->transform().setPosition({0, 0, 50.f * static_cast<float>(i + 1)});  // keep the next bus apart
  }
}

TEST_F(Models, BusWheelsClearTheDoorAndTurnAboutTheirAxles) {
  for (const BusSpec& busSpec : store.buses) {
    const BusWheels w = busWheels(busSpec.layout);
    // Z grows towards the front, so subtracting 0.6 from the door's centre gives the rear edge of
    // its opening. The wheel's foremost point has to lie behind that.
    const float doorRear = busSpec.layout.door.z - 0.6f;
    EXPECT_LT(w.frontAxleZ + w.radius, doorRear) << busSpec.name << ": the door opening clears the front wheel";
    EXPECT_LT(w.rearAxleZ - w.radius, w.frontAxleZ - w.radius);
    // The layout is centred on the origin, so its rear end is at minus half the length. The back
    // of the rear wheel must stay inside it.
    EXPECT_GT(w.rearAxleZ - w.radius, -busSpec.layout.size.z * 0.5f) << busSpec.name;
    EXPECT_GT(w.frontAxleZ - w.rearAxleZ, 4.f) << busSpec.name << ": a bus-like wheelbase";
  }
  BusModel bus = buildBus(scene(), store.buses[0], 0);
  eng::VehicleSettings settings;
  // The driving physics takes its wheel positions from the model. The checks below tie each
  // setting to a drawn wheel, so the simulated wheels and the visible ones cannot drift apart.
  applyWheels(settings, bus.wheelPlaces);
  EXPECT_FLOAT_EQ(settings.frontAxleZ, bus.wheels[0]->transform().localPosition().z);
  EXPECT_FLOAT_EQ(settings.rearAxleZ, bus.wheels[2]->transform().localPosition().z);
  // Wheel 1 is front right, whose X is positive, so it gives the half track without a change of
  // sign.
  EXPECT_FLOAT_EQ(settings.halfTrack, bus.wheels[1]->transform().localPosition().x);
  // A hub as high as the wheel's radius makes the tyre touch y = 0.
  EXPECT_FLOAT_EQ(settings.wheelRadius, bus.wheels[1]->transform().localPosition().y);
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(bus.wheels[i], nullptr);
    EXPECT_EQ(bus.wheels[i]->name(), names[i]);
    // A wheel is round about its local X: its mesh is as tall as it is long, and narrow.
    const auto& m = *bus.wheels[i]->getComponent<eng::MeshRenderer>()->mesh();
    // These are the mesh's own bounds, so neither the wheel's place nor its rotation affects them.
    const glm::vec3 size = m.boundsMax() - m.boundsMin();
    EXPECT_NEAR(size.y, size.z, 0.02f);
    EXPECT_LT(size.x, size.y * 0.5f);
  }
  EXPECT_LT(bus.wheels[0]->transform().position().x, 0.f) << "left is -X";
  EXPECT_GT(bus.wheels[0]->transform().position().z, bus.wheels[2]->transform().position().z) << "front is +Z";
}

TEST_F(Models, DoorSwingsOutwardsWithTheDoorClip) {
  BusModel bus = buildBus(scene(), store.buses[1], 1);
  auto& anim = bus.root->addComponent<eng::AnimationController>();
  anim.addClip<eng::DoorSwingClip>(bus.door->handle());
  // Taken before the clip is told to open the door; afterwards the shut position can no longer be
  // measured.
  const float closedX = boundsOf(*bus.door).hi.x;
  const float halfWidth = store.buses[1].layout.size.x * 0.5f;
  EXPECT_LE(closedX, halfWidth + 0.05f) << "shut, the door is flush with the side";
  anim.setBool("IsDoor", true);
  // The swing is played by the animation controller, so the engine has to run for long enough to
  // finish it before the leaf is measured.
  engine.runFor(1.5);
  const Bounds open = boundsOf(*bus.door);
  EXPECT_GT(open.hi.x, halfWidth + 1.f) << "open, the leaf stands out from the side";
  // The opened leaf keeps out of the boarding walk's first steps.
  const glm::vec3 w0 = store.buses[1].layout.wayPoints[0];
  // The leaf must lie wholly in front of or behind the first way point with 0.4 to spare. With the
  // point at z = 4, it would have to start beyond 4.4 or end before 3.6.
  EXPECT_TRUE(open.lo.z > w0.z + 0.4f || open.hi.z < w0.z - 0.4f);
}

// The same builder serves for display: options drop the colliders and the driver figure but keep
// the way points, so code that reads their positions still works.
TEST_F(Models, ShowroomBusLeavesOutVolumesAndDriver) {
  BusModelOptions options;
  options.volumes = false;
  options.seatedDriver = false;
  BusModel bus = buildBus(scene(), store.buses[2], 2, nullptr, options);
  EXPECT_TRUE(bus.root->getComponentsInChildren<eng::BoxCollider>(true).empty());
  EXPECT_EQ(bus.seatedDriver, nullptr);
  // The driver point remains as an empty object, because the figure would have been its child.
  EXPECT_EQ(bus.driverPoint->transform().childCount(), 0);
  EXPECT_EQ(bus.wayPoints.size(), store.buses[2].layout.wayPoints.size()) << "the points are still there";
}

TEST_F(Models, EachStoreBusHasItsOwnLivery) {
  std::set<std::uint32_t> colours;
  for (int i = 0; i < static_cast<int>(store.buses.size()); ++i) {
    // Colours are compared after rounding to 8 bits a channel, so two liveries that differ by less
    // than one step count as the same.
    const eng::Color32 c = eng::Color32::from(busLivery(i).body);
    // The three channels are packed into one number for the set: (1, 2, 3) becomes 65536 + 512 + 3
    // = 66051. Alpha is left out.
    colours.insert(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
  }
  EXPECT_EQ(colours.size(), store.buses.size());
  // Two copies of the same bus share their meshes; another bus has its own.
  BusModel a = buildBus(scene(), store.buses[0], 0), b = buildBus(scene(), store.buses[0], 0);
  BusModel c = buildBus(scene(), store.buses[1], 1);
  // The body mesh sits on the first child. Mesh pointers are compared, so this tests for one
  // shared mesh and not for two equal ones.
  const auto mesh = [](const BusModel& m) { return m.root->child(0)->getComponent<eng::MeshRenderer>()->mesh(); };
  EXPECT_EQ(mesh(a), mesh(b));
  EXPECT_NE(mesh(a), mesh(c));
}

// Each vehicle carries a trigger volume in front of it to notice what it is driving towards. The
// checks keep that volume clear of its own body, the next lane and the kerbs, any of which could
// otherwise set it off.
TEST_F(Models, TrafficVehiclesLookAheadWithoutBlockingOthers) {
  for (const TrafficKind kind : {TrafficKind::Car, TrafficKind::Taxi, TrafficKind::Van, TrafficKind::Truck}) {
    TrafficModel v = buildTrafficVehicle(scene(), kind, 3);
    EXPECT_TRUE(v.root->compareTag("Traffic"));
    for (int i = 0; i < 4; ++i) {
      ASSERT_NE(v.wheels[i], nullptr);
      EXPECT_EQ(v.wheels[i]->transform().parent(), &v.root->transform());
    }
    ASSERT_NE(v.frontTrigger, nullptr);
    // Untagged, so another vehicle's look-out never mistakes this one's for a vehicle.
    EXPECT_FALSE(v.frontTrigger->compareTag("Traffic"));
    const auto* volume = v.frontTrigger->getComponent<eng::BoxCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger());
    // The near face is the centre less half the depth: a volume centred at z = 6 and 4 long would
    // begin at z = 4.
    const float triggerRear = v.frontTrigger->transform().localPosition().z - volume->size().z * 0.5f;
    EXPECT_GT(triggerRear, v.bodyCenter.z + v.bodySize.z * 0.5f) << "ahead of its own body";
    EXPECT_LE(volume->size().x, 2.2f) << "no wider than a lane";
    EXPECT_GT(v.frontTrigger->transform().localPosition().y - volume->size().y * 0.5f, 0.15f) << "above the kerbs";
    // Each kind is moved to its own place, 30 apart, so that the next one is not built inside it.
    v.root->transform().setPosition({0, 0, 30.f * static_cast<float>(kind) + 30.f});
  }
  EXPECT_EQ(trafficKind("truck"), TrafficKind::Truck);
  EXPECT_EQ(trafficKind("taxi"), TrafficKind::Taxi);
  EXPECT_EQ(trafficKind("van"), TrafficKind::Van);
  // A name that is not known falls back to a car and is not an error.
  EXPECT_EQ(trafficKind("hovercraft"), TrafficKind::Car);
}

TEST_F(Models, PassengerWalksAndSitsWithThePassengerClip) {
  FigureModel f = buildFigure(scene(), passengerStyle(4), "Passenger");
  // The limbs are looked up by name, so renaming one in the model would break whatever finds it
  // that way.
  for (const char* limb : {"LegL", "LegR", "ArmL", "ArmR"}) EXPECT_NE(f.root->transform().find(limb), nullptr) << limb;
  auto& anim = f.root->addComponent<eng::AnimationController>();
  anim.addClip<eng::PassengerClip>();
  const glm::quat legAtRest = f.limbs[0]->transform().localRotation();
  // One parameter selects the pose: at 0.3 the figure walks, and at 1 it sits.
  anim.setFloat("aniSpeed", 0.3f);
  engine.runFor(1.0);
  // Nothing else in this scene moves the figure, so the distance covered comes from the clip.
  EXPECT_GT(f.root->transform().position().z, 0.8f) << "the walk carries the figure forward";
  anim.setFloat("aniSpeed", 1.f);
  engine.runFor(1.0);
  // Seated: the legs point forward from the hips.
  const Bounds leg = boundsOf(*f.limbs[0]);
  // A hanging leg hardly reaches in front of its hip, so half a metre ahead can only be a raised
  // one.
  EXPECT_GT(leg.hi.z - f.limbs[0]->transform().position().z, 0.5f);
  EXPECT_NE(f.limbs[0]->transform().localRotation(), legAtRest);
}

TEST_F(Models, FiguresVaryAndShareMeshesPerLook) {
  std::set<std::uint32_t> shirts;
  for (int v = 0; v < 10; ++v) {
    const eng::Color32 c = eng::Color32::from(passengerStyle(v).shirt);
    shirts.insert(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
  }
  // The ten shirts must also differ after rounding to 8 bits a channel.
  EXPECT_EQ(shirts.size(), 10u) << "ten passengers in a row wear ten shirts";
  FigureModel a = buildFigure(scene(), passengerStyle(1), "A"), b = buildFigure(scene(), passengerStyle(1), "B");
  FigureModel c = buildFigure(scene(), passengerStyle(2), "C");
  const auto body = [](const FigureModel& f) { return f.root->child(0)->getComponent<eng::MeshRenderer>()->mesh(); };
  // The same style twice gives one shared mesh, which keeps a crowd cheap; a different style must
  // not be handed that mesh by mistake.
  EXPECT_EQ(body(a), body(b));
  EXPECT_NE(body(a), body(c));
  const FigureStyle driver = driverStyle();
  EXPECT_TRUE(driver.cap);
  FigureModel d = buildFigure(scene(), driver, "Driver");
  // The top equals the height only if the feet stand at y = 0, so this also checks the figure's
  // origin. The drawn figure may be off by 0.1, while the collider must match almost exactly.
  EXPECT_NEAR(boundsOf(*d.root).hi.y, driver.height, 0.1f);
  EXPECT_NEAR(d.colliderSize.y, driver.height, 1e-4f);
}

TEST_F(Models, SeatedPoseBendsLegsForward) {
  FigureModel f = buildFigure(scene(), driverStyle(), "Driver");
  poseSeated(f);
  // Limbs 0 and 1 are the legs.
  for (int i = 0; i < 2; ++i) {
    const Bounds leg = boundsOf(*f.limbs[i]);
    const glm::vec3 hip = f.limbs[i]->transform().position();
    EXPECT_GT(leg.hi.z - hip.z, 0.6f);
    // The lowest point of the leg may be only 0.2 below the hip, where a standing leg would reach
    // down to the ground.
    EXPECT_GT(leg.lo.y, hip.y - 0.2f) << "no longer hanging down";
  }
}

TEST_F(Models, ParkingBoxIsTranslucentGreenWithARim) {
  eng::SceneObject& marker = scene().createObject("GreenBox");
  addParkingBox(scene(), marker, {3.f, 0.04f, 14.f});
  const auto* fill = marker.getComponent<eng::MeshRenderer>();
  ASSERT_NE(fill, nullptr);
  // The colour is read from the shared material, so translucency is set there and not on a single
  // renderer.
  const eng::Material& m = *fill->sharedMaterial();
  EXPECT_EQ(m.shader(), eng::ShaderKind::Transparent);
  EXPECT_GT(m.color().g, 0.8f);
  EXPECT_LT(m.color().a, 0.6f);
  const glm::vec3 size = fill->mesh()->boundsMax() - fill->mesh()->boundsMin();
  EXPECT_NEAR(size.x, 3.f, 1e-4f);
  EXPECT_NEAR(size.z, 14.f, 1e-4f);
  ASSERT_EQ(marker.transform().childCount(), 2) << "the rim, and its outline drawn over everything";
  // The overlay shader is what lets the outline show through whatever stands in front of the box.
  EXPECT_EQ(marker.child(1)->getComponent<eng::MeshRenderer>()->sharedMaterial()->shader(), eng::ShaderKind::Overlay);
  marker.setActive(false);
  // activeInHierarchy takes the parents into account. The children's own flags need not change
  // when the marker is hidden.
  EXPECT_FALSE(marker.child(0)->activeInHierarchy()) << "hiding the marker hides its rim";
  EXPECT_FALSE(marker.child(1)->activeInHierarchy()) << "and its outline";
}

TEST_F(Models, SnowFallsRoundTheViewerOnlyWhereItSnows) {
  eng::SceneObject& eye = scene().createObject("Camera");
  eye.addComponent<eng::Camera>();
  eye.transform().setPosition({105.f, 3.f, -42.f});
  eng::SceneObject& snow = buildSnowFall(scene(), nullptr, 10);
  auto* effect = snow.getComponent<SnowFallEffect>();
  // An area is a pair of corners in X and Z, here x from 0 to 200 and z from -100 to 0. The eye at
  // (105, -42) is inside, and the later one at (-300, 50) is outside on both axes.
  effect->areas.push_back({glm::vec2(0.f, -100.f), glm::vec2(200.f, 0.f)});
  // The effect does its work during a frame, so one must run before the blocks are counted. The
  // same holds after each move of the eye.
  engine.run(1);
  // Counts the blocks whose renderer is switched on. A block without a renderer counts as 0.
  auto blocksEnabled = [&snow] {
    int n = 0;
    for (const eng::Transform* block : snow.transform().children()) {
      const auto* flakes = block->object().getComponent<eng::MeshRenderer>();
      n += flakes && flakes->enabled() ? 1 : 0;
    }
    return n;
  };
  const int blocks = SnowFallEffect::kTiles * SnowFallEffect::kTiles * SnowFallEffect::kTiles;
  ASSERT_EQ(snow.transform().childCount(), blocks) << "one renderer per block, so blocks out of view are left out";
  EXPECT_EQ(blocksEnabled(), blocks);
  // The flakes fill a block of blocks round the eye, with room on every side.
  const Bounds around = boundsOf(snow);
  // On each axis the flakes must reach at least 0.4 of a block past the eye in both directions, or
  // the viewer could see where the snow ends.
  for (int a = 0; a < 3; ++a) {
    EXPECT_LT(around.lo[a], eye.transform().position()[a] - effect->blockSize * 0.4f) << "axis " << a;
    EXPECT_GT(around.hi[a], eye.transform().position()[a] + effect->blockSize * 0.4f) << "axis " << a;
  }
  // They fall in game time, and not while the game is frozen.
  const float y0 = snow.transform().position().y, fallen0 = effect->fallen();
  engine.runFor(0.5);
  // Half a second of game time should give half of fallSpeed. The 0.05 allows for whole frames not
  // adding up to exactly 0.5 s.
  EXPECT_NEAR(effect->fallen() - fallen0, effect->fallSpeed * 0.5f, 0.05f);
  EXPECT_LT(snow.transform().position().y, y0);
  engine.time().setTimeScale(0.f);
  const float frozen = effect->fallen();
  // Frames still run at time scale 0, so an effect counting frames or real time would go on
  // falling here.
  engine.run(10);
  EXPECT_FLOAT_EQ(effect->fallen(), frozen);
  engine.time().setTimeScale(1.f);
  // Outside the snowy area nothing is drawn.
  eye.transform().setPosition({-300.f, 3.f, 50.f});
  engine.run(1);
  // Outside the areas the blocks are switched off, not destroyed, so they can come back below.
  EXPECT_EQ(blocksEnabled(), 0);
  eye.transform().setPosition({105.f, 3.f, -42.f});
  engine.run(1);
  EXPECT_EQ(blocksEnabled(), blocks) << "back in the snow, it snows again";
}

TEST(ModelKitPalette, SameColourSameCellAndFullPaletteFallsBackToNearest) {
  eng::RenderAssets assets;
  ModelKit kit(assets);
  const glm::vec2 red = kit.paint({1.f, 0.f, 0.f, 1.f});
  EXPECT_EQ(kit.paint({1.f, 0.f, 0.f, 0.5f}), red) << "alpha does not make a new colour";
  const glm::vec2 blue = kit.paint({0.f, 0.f, 1.f, 1.f});
  EXPECT_NE(blue, red);
  // The texel under a cell's uv holds its colour.
  const eng::Texture& t = *assets.texture(ModelKit::kPaletteTexture);
  // A uv times the texture size gives the texel: 0.5 across a texture 64 wide is column 32. Rows
  // are counted the same way, with no flip.
  const eng::Color32 texel = t.pixel(static_cast<int>(blue.x * t.width()), static_cast<int>(blue.y * t.height()));
  EXPECT_EQ(texel, (eng::Color32{0, 0, 255, 255}));
  // Fills the palette with new colours, each one 8-bit step from the next. Green runs through 200
  // steps, then blue goes up by one: i = 199 has green 199/255, and i = 200 starts again at 0 with
  // blue 1/255 higher. The loop ends on the palette's own count, so the two colours painted
  // earlier are allowed for.
  for (int i = 0; kit.colourCount() < ModelKit::kCells * ModelKit::kCells; ++i) {
    kit.paint({0.2f, static_cast<float>(i % 200) / 255.f, static_cast<float>(i / 200) / 255.f + 0.3f, 1.f});
  }
  // The filler colours have red at 0.2 and blue at 0.3 or more, so pure red is by far the nearest
  // to this one.
  EXPECT_EQ(kit.paint({0.99f, 0.01f, 0.f, 1.f}), red) << "a full palette answers with the nearest colour";
  // The colour that did not fit was matched without being added.
  EXPECT_EQ(kit.colourCount(), static_cast<std::size_t>(ModelKit::kCells * ModelKit::kCells));
  EXPECT_EQ(assets.material(ModelKit::kPaletteMaterial), kit.paintMaterial());
}

TEST(ModelMesh, PartsFaceOutwardAndFollowTheFrame) {
  MeshBuilder m;
  // The frame applies to the parts added after it. A quarter turn about Y carries the box's 4 m of
  // Z onto X, and its centre moves to x = 10.
  m.setFrame(MeshBuilder::placement({10, 0, 0}, 90.f));
  m.box({0, 1, 0}, {2, 2, 4}, {0.5f, 0.5f});
  m.box({0, 5, 0}, {1, 1, 1}, {0.5f, 0.5f}, kFaceTop | kFaceFront);
  m.cylinderX({0, 10, 0}, 0.5f, 0.2f, 8, {0.5f, 0.5f}, {0.5f, 0.5f});
  const eng::MeshPtr mesh = m.finish();
  EXPECT_TRUE(m.empty()) << "finish starts a fresh mesh";
  // A full box has 12 triangles and two single faces have 4. Each of the cylinder's 8 segments has
  // 4, two on the side and one on each end, which makes 48 in all.
  ASSERT_EQ(mesh->triangleCount(), 12u + 4u + 8u * 4u);
  // The first box, turned to face +X: 4 m long along X now, every face looking away from its centre.
  const glm::vec3 centre(10, 1, 0);
  const auto& v = mesh->vertices();
  const auto& idx = mesh->indices();
  glm::vec3 lo(1e9f), hi(-1e9f);
  // Parts are appended in the order they are added, so the first 12 triangles belong to the first
  // box.
  for (std::size_t t = 0; t < 12; ++t) {
    const eng::Vertex &va = v[idx[3 * t]], &vb = v[idx[3 * t + 1]], &vc = v[idx[3 * t + 2]];
    const glm::vec3 a = va.position, b = vb.position, c = vc.position;
    // The cross product gives the side the triangle faces by its winding. A positive product with
    // the direction from the box's centre means it faces outward; wound the other way, it would be
    // dropped by back-face culling.
    const glm::vec3 n = glm::cross(b - a, c - a);
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.f - centre), 0.f) << "triangle " << t;
    // The stored normals must agree with the winding, or a face would be visible but lit from the
    // wrong side.
    for (const eng::Vertex* corner : {&va, &vb, &vc}) EXPECT_GT(glm::dot(n, corner->normal), 0.f) << "triangle " << t;
    lo = glm::min(lo, glm::min(a, glm::min(b, c)));
    hi = glm::max(hi, glm::max(a, glm::max(b, c)));
  }
  EXPECT_NEAR(hi.x - lo.x, 4.f, 1e-4f);
  EXPECT_NEAR(hi.z - lo.z, 2.f, 1e-4f);
}

TEST(ModelMesh, TexturedPartsTakeTheirUvsFromMetres) {
  MeshBuilder m;
  m.groundQuad({0, 0}, {12, 6}, 0.f, 3.f);
  m.texturedBox({0, 5, 0}, {7, 10, 7}, 3.5f, kFaceFront, 0.f);
  const eng::MeshPtr mesh = m.finish();
  glm::vec2 hi(0.f);
  // Keeps the largest u and v over both parts. The ground gives 12 / 3 = 4 by 6 / 3 = 2 and the
  // wall 7 / 3.5 = 2 by 10 / 3.5, about 2.86, so u is decided by the ground and v by the wall.
  for (const eng::Vertex& v : mesh->vertices()) hi = glm::max(hi, v.uv);
  EXPECT_FLOAT_EQ(hi.x, 4.f) << "12 m of ground at 3 m a repeat";
  EXPECT_FLOAT_EQ(hi.y, 10.f / 3.5f) << "a 10 m wall at 3.5 m a repeat";
}

}  // namespace
}  // namespace content
