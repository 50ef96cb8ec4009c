/*
 * Assembles the driving scene: world, HUD, cameras, buses, driver, passengers, stops, signals,
 * traffic, weather and sound. It creates objects and hands components references to one another;
 * the running behaviour belongs to those components. A local Parts record travels through the
 * build steps, each reading what earlier steps left in it and adding its own results, so the call
 * order in buildGamePlayScene is a dependency order. Catalogue, store and road data come in
 * through Content and are copied into runtime records or turned into positions. Distances are in
 * metres and headings in degrees.
 */
#include "scenes/gameplay_scene.h"

#include <algorithm>
#include <cmath>

#include "art/game_art.h"
#include "art/model_kit.h"
#include "art/model_mesh.h"
#include "art/model_snowfall.h"
#include "art/models.h"
#include "art/scatter_hash.h"
#include "bus/cut_scene_camera.h"
#include "bus/driver.h"
#include "bus/engine_sound.h"
#include "bus/fade_camera.h"
#include "bus/fade_veil.h"
#include "hud/parking_hint.h"
#include "bus/front_trigger.h"
#include "bus/instruction_cue.h"
#include "bus/intro_caption.h"
#include "bus/player_controller.h"
#include "bus/wheel_rotation.h"
#include "city/city_conditions.h"
#include "city/crossing_walker.h"
#include "city/line_stop.h"
#include "city/road_rules_judge.h"
#include "city/traffic_lights.h"
#include "city/wiper_sweep.h"
#include "data/road_graph.h"
#include "frontend/level_selection.h"
#include "frontend/um_envirement_manager.h"
#include "hud/audio_controller.h"
#include "hud/first_trip_hints.h"
#include "hud/guidance.h"
#include "hud/light_ahead.h"
#include "hud/make_map_object.h"
#include "hud/mini_map.h"
#include "hud/mini_map_controller.h"
#include "hud/sparse_camera.h"
#include "passengers/bus_stop.h"
#include "passengers/passenger_controller.h"
#include "platform/anim/animation_controller.h"
#include "platform/anim/clips.h"
#include "platform/audio/audio_source.h"
#include "platform/path/path_follower.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/render_assets.h"
#include "platform/ui/ui_builder.h"
#include "platform/vehicle/city_bus.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/player_tag.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/hud_builder.h"
#include "scenes/road_way_planner.h"
#include "scenes/scene_parts.h"
#include "scenes/trip_panels.h"
#include "scenes/ui_style.h"
#include "scenes/view_switch.h"
#include "scenes/world_builder.h"
#include "state/save_keys.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"
#include "trip/pause_key.h"
#include "trip/timer.h"

namespace content {

using eng::RectLayout;
namespace st = style;

namespace {

// Shared by the driver and the passengers through walkingFigure. Crossing walkers are built
// without a body and do not use it.
constexpr float kFigureMass = 70.f;

/// The driving behaviour of a bus of the store, in the vehicle kit's terms.
eng::VehicleSettings vehicleSettings(const BusSpec& busSpec, const BusModel& model) {
  // Fields not written below keep the VehicleSettings defaults. The gear ratios, rev limiter and
  // drivetrain efficiency used in the torque calculation are such defaults, so changing them there
  // also changes every bus's peakTorque.
  eng::VehicleSettings s;
  s.wheelRadius = model.wheelPlaces.radius;
  s.halfTrack = model.wheelPlaces.halfTrack;
  s.frontAxleZ = model.wheelPlaces.frontAxleZ;
  s.rearAxleZ = model.wheelPlaces.rearAxleZ;
  s.topSpeedKmh = busSpec.vehicle.topSpeedKmh;
  s.maxSteerAngle = busSpec.vehicle.steeringAngleDeg;
  // The driver's seat view: head height over the seat, just ahead of the seated driver's face.
  s.driverEye = busSpec.layout.driverSeat + glm::vec3(0.f, 1.35f, 0.45f);
  // The store gives a brake force, the rig wants a deceleration: 66000 N on 12000 kg gives 5.5
  // m/s². The floor of 1000 kg keeps a zero or tiny mass from producing an infinite or absurd
  // rate.
  const float mass = std::max(1000.f, busSpec.vehicle.massKg);
  s.brakeDeceleration = busSpec.vehicle.brakeForceN / mass;
  // The engine torque that gives the bus its drive force at the wheels in first gear (the kit
  // sets its final drive so that the rev limiter meets the top speed in top gear).
  const float firstGear = s.forwardRatios.empty() ? 1.f : s.forwardRatios.front();
  const float topGear = s.forwardRatios.empty() ? 1.f : s.forwardRatios.back();
  // Must stay the same formula as VehicleRig::finalDrive, which the rig evaluates from these
  // settings while driving; if the two differ, the bus no longer gets its engineForceN. With the
  // default settings (0.5 m wheels, 2300 rpm, top gear 0.75, 80 km/h) it gives about 7.23.
  const float finalDrive = s.maxRpm / 60.f * 2.f * 3.14159265f * s.wheelRadius / (topGear * std::max(1.f, s.topSpeedKmh) / 3.6f);
  // Inverts the rig's force formula, torque * ratio * final drive * efficiency / radius. With the
  // defaults, 3.4 * 7.23 * 0.9 is about 22.1, so 35400 N at 0.5 m wheels needs about 800 Nm. The
  // force is reached at full throttle on the torque plateau; below and above it the rig scales the
  // torque down. The small floor guards the division.
  s.peakTorque = busSpec.vehicle.engineForceN * s.wheelRadius / std::max(1e-3f, firstGear * finalDrive * s.drivetrainEfficiency);
  return s;
}

/// A figure that can walk: the model, a body that never tips over, its box, the walking clip.
eng::SceneObject& walkingFigure(eng::Scene& scene, const FigureStyle& style, std::string name, eng::SceneObject* parent,
                                glm::vec3 position, float heading) {
  FigureModel model = buildFigure(scene, style, std::move(name), parent);
  eng::SceneObject& f = *model.root;
  // This is a world position, whatever the parent. A caller that wants the figure placed relative
  // to its parent sets the local pose afterwards, as buildWaitingPassengers does.
  f.transform().setPosition(position);
  f.transform().setEulerAngles({0.f, heading, 0.f});
  f.addComponent<eng::Rigidbody>(kFigureMass).setFreezeRotation(true);
  f.addComponent<eng::BoxCollider>(model.colliderSize, model.colliderCenter);
  return f;
}

// Adds the walking clip and its PassengerController to a walkingFigure. The variant picks the
// style, and callers keep to separate ranges: 0 to 2 for the waiting group, 3 upwards for the mid
// stops. Crossing walkers use 200 upwards but are built directly from buildFigure.
eng::SceneObject& passenger(eng::Scene& scene, int variant, std::string name, eng::SceneObject* parent, glm::vec3 position,
                            float heading) {
  eng::SceneObject& f = walkingFigure(scene, passengerStyle(variant), std::move(name), parent, position, heading);
  auto& anim = f.addComponent<eng::AnimationController>();
  anim.addClip<eng::PassengerClip>();
  auto& walker = f.addComponent<game::PassengerController>();
  walker.anim = anim;
  return f;
}

/// Everything the scene's parts are wired to.
struct Parts {
  // Holds references, so the content and the scene must outlive it; it exists just for the
  // duration of buildGamePlayScene. The raw pointers start null and become valid as the step that
  // creates each object runs.
  Parts(const Content& d, eng::Scene& s) : data(d), scene(s) {}
  const Content& data;
  eng::Scene& scene;
  WorldObjects world;
  eng::SceneObject* level = nullptr;
  game::GameController* controller = nullptr;
  game::Timer* timer = nullptr;
  eng::SceneObject* uiRoot = nullptr;
  game::GameManager* flow = nullptr;
  game::LevelSelection* routeList = nullptr;
  HudParts hud;
  TripPanels panels;
  eng::AnimationController* fade = nullptr;
  eng::SceneObject* followCam = nullptr;
  eng::SceneObject* cutSceneCam = nullptr;
  // Parent of the waiting places and passengers. Set by buildWaitingPassengers and dereferenced by
  // buildStops for start stops.
  eng::SceneObject* waiting = nullptr;
  eng::SceneObject* startCard = nullptr;
  std::vector<eng::Handle<eng::SceneObject>> waitingPassengers;
  // Copies of the bus models in store order, kept so that later steps can register the buses as
  // movers and fit wipers and headlights to their measurements.
  std::vector<BusModel> buses;
  // Points at a component created by buildSignals; the crossings, the movers list and the
  // conditions are all attached through it, so that step has to come before them.
  game::TrafficLights* lights = nullptr;
  /// The traffic's headlights, shown after dark.
  std::vector<eng::Handle<eng::SceneObject>> headlights;
};

// Comes before the other interface users because the HUD, trip panels, GameManager and start card
// made here are wired into the cameras, buses, driver and timer later.
void buildUi(Parts& p) {
  eng::SceneObject& root = eng::ui::canvas(p.scene, gameplay::kUiRoot);
  p.uiRoot = &root;
  // Added before buildHud and buildTripPanels, which both take the GameManager by reference.
  p.flow = &root.addComponent<game::GameManager>();
  p.routeList = &root.addComponent<game::LevelSelection>();
  root.addComponent<game::PauseKey>().flow = p.flow;
  root.addComponent<game::InstructionCue>();
  p.hud = buildHud(root, *p.flow);

  // What the intro shows: the city's name while the driver walks to the bus.
  eng::SceneObject& caption = eng::ui::group(root, "IntroCaption", RectLayout::box({0.5f, 0.f}, {0.f, 70.f}, {900.f, 150.f}));
  eng::ui::panel(caption, "Band", RectLayout::stretch(), st::kBand).setRaycastTarget(false);
  const int city = p.scene.engine().store().read(game::keys::CurrentLevel);
  // The stored city number counts from 1. Zero, or a number beyond the catalogue, leaves the title
  // blank instead of looking up a city that does not exist.
  const bool known = city >= 1 && city <= static_cast<int>(p.data.catalogue.cities.size());
  st::label(caption, "City", RectLayout{{0.f, 0.45f}, {1.f, 1.f}}, known ? p.data.catalogue.city(city).startingCityName : "",
            st::kTitleSize, st::kPrimary);
  st::label(caption, "Note", RectLayout{{0.f, 0.f}, {1.f, 0.45f}}, "Your driver is on the way to the bus", st::kBodySize,
            st::kPaper);
  // The caption starts hidden, while the component that handles it sits on the root, which is not
  // switched off here.
  caption.setActive(false);
  root.addComponent<game::IntroCaption>().caption = caption;

  std::vector<std::int32_t> prices = p.data.store.routePrices;
  p.panels = buildTripPanels(root, *p.flow, *p.routeList, prices);
  // Despite the similar names, this canvas is the HUD alone, not the root that also carries the
  // trip panels.
  p.flow->MainCanvus = *p.hud.hud;
  p.flow->busHorn = addSound(p.scene, "Horn", eng::BuiltinClip::Horn, false, false, 1.f, &root);

  // Driver.buttonCanvus: a title card that the intro takes away as it begins.
  eng::SceneObject& card = eng::ui::canvas(p.scene, "StartCard", 5);
  p.startCard = &card;
  eng::ui::panel(card, "Back", RectLayout::stretch(), {0.1f, 0.16f, 0.26f, 1.f});
  st::label(card, "Title", RectLayout::box({0.5f, 0.5f}, {0.f, 0.f}, {1000.f, 90.f}), "CITY BUS", st::kTitleSize, st::kPrimary);
}

/// The way to the next stop on the map and the HUD, planned on the road graph.
void buildGuidance(Parts& p, eng::Camera& mapCamera) {
  // Called from buildCameras because it needs the map camera. It also relies on the HUD and the
  // GameManager from buildUi and on the GameController, so all three must exist by then.
  auto& guide = p.hud.hud->addComponent<game::Guidance>();
  guide.planner = std::make_shared<RoadWayPlanner>(p.data.world);
  guide.gameController = *p.controller;
  guide.mapCamera = mapCamera;
  guide.mapPanel = *p.hud.mapPanel;
  for (eng::SceneObject* d : p.hud.wayDots) guide.lineDots.emplace_back(d);
  guide.nextStopText = *p.hud.nextStopText;
  guide.turnArrow = *p.hud.turnArrow;
  guide.turnText = *p.hud.turnText;
  guide.aheadSprite = art::kTurnAhead;
  guide.leftSprite = art::kTurnLeft;
  guide.backSprite = art::kTurnBack;
  guide.rightSprite = art::kTurnRight;
  // The parking hint reads its distance ahead off the same way, so the two texts agree.
  if (auto* hint = p.hud.hud->getComponent<game::ParkingHint>()) hint->guidance = guide;
  // The first trip's hints, over the road above the dashboard and clear of the horn above the
  // steering buttons on a 4:3 screen.
  eng::SceneObject& panel =
      eng::ui::panel(*p.uiRoot, "FirstTripHint", RectLayout::box({0.5f, 0.f}, {0.f, 250.f}, {540.f, 64.f}), st::kBand).object();
  panel.getComponent<eng::Panel>()->setRaycastTarget(false);
  auto& hints = p.uiRoot->addComponent<game::FirstTripHints>();
  hints.guidance = guide;
  hints.flow = *p.flow;
  // The signals part of the HUD is optional; without it the hints keep their unset reference.
  if (p.hud.signals) hints.signals = *p.hud.signals;
  hints.hintText = st::label(panel, "Hint", RectLayout::stretch(4.f), "", st::kBodySize, st::kPrimary);
  // Hidden until needed. FirstTripHints lives on the UI root and reaches the panel's text through
  // hintText, so it does not depend on a component inside the hidden panel.
  panel.setActive(false);
  // Stands on the next stop, so the map shows that stop with its own icon over the others.
  eng::SceneObject& marker = p.scene.createObject("NextStopMarker");
  marker.addComponent<game::MakeMapObject>().iconImage = p.hud.nextStopIcon;
  // Starts hidden so that no stray icon marks the origin, where the object is created. Guidance
  // receives it on the next line.
  marker.setActive(false);
  guide.nextStopMarker = marker;
}

// Needs the HUD and trip panels from buildUi, and leaves behind the follow camera, cut-scene
// camera and fade animation that buildBuses and buildDriver dereference.
void buildCameras(Parts& p) {
  eng::Scene& scene = p.scene;
  eng::SceneObject& follow = scene.createObject(gameplay::kFollowCamera);
  auto& rig = follow.addComponent<eng::FollowCamera>();
  rig.distance = 15.f;
  rig.height = 5.5f;
  rig.lookHeight = 2.4f;
  // A heavy bus's camera swings round after it, a third of a second behind: a heading that
  // drifts off the road shows as the bus turning across the picture.
  rig.turnRate = 3.f;
  auto& view = follow.addComponent<eng::Camera>();
  view.setClipPlanes(0.3f, 700.f);
  view.setFieldOfView(55.f);
  view.setDepth(1.f);
  // The HUD's view switch was built before any camera existed, so its rig is filled in here.
  p.hud.viewSwitch->rig = rig;
  follow.setActive(false);  // the bus hands it over after the intro
  p.followCam = &follow;

  eng::SceneObject& cut = scene.createObject(gameplay::kCutSceneCamera);
  auto& cutView = cut.addComponent<eng::Camera>();
  cutView.setClipPlanes(0.3f, 700.f);
  cutView.setFieldOfView(50.f);
  // The same depth as the follow camera. Of the two, this one starts active, which is why the
  // follow camera is switched off above.
  cutView.setDepth(1.f);
  cut.addComponent<game::CutSceneCamera>();
  p.cutSceneCam = &cut;

  eng::SceneObject& mapCam = scene.createObject(gameplay::kMapCamera);
  // Pitched by 90 degrees, it looks straight down from 150 m; ground at height 0 is then 150 m
  // away, inside the clip range of 1 to 400 m. The projection is orthographic, so the map's scale
  // comes from kMapHalfView and not from this height.
  mapCam.transform().setPosition({0.f, 150.f, 0.f});
  mapCam.transform().setEulerAngles({90.f, 0.f, 0.f});
  auto& map = mapCam.addComponent<eng::Camera>();
  map.setProjection(eng::Projection::Orthographic);
  map.setOrthographicSize(kMapHalfView);
  map.setClipPlanes(1.f, 400.f);
  map.setClearFlags(eng::ClearFlags::SolidColor);
  map.setBackgroundColor({0.2f, 0.3f, 0.22f, 1.f});
  // Sends the picture to the mini map's texture instead of the screen.
  map.setTargetTexture(scene.engine().service<eng::RenderAssets>().renderTarget(art::kMiniMap));
  map.setDepth(-1.f);
  mapCam.addComponent<game::MiniMap>();
  mapCam.addComponent<game::SparseCamera>().camera = map;
  p.hud.map->mapCamera = map;
  buildGuidance(p, map);

  // The fade the bus and the driver play, drawn over everything.
  eng::SceneObject& overlay = scene.createObject(gameplay::kFadeOverlay);
  // One fade controller is shared: every bus, the driver and the veil hold this same one.
  p.fade = &overlay.addComponent<eng::AnimationController>();
  p.fade->addClip<eng::ScreenFadeClip>();
  overlay.addComponent<game::FadeCamera>();
  auto& veil = overlay.addComponent<game::FadeVeil>();
  veil.fade = p.fade;
  // The end-of-trip panels go on the veil's list of things to keep in sight. Either pointer may be
  // null and is then left out.
  for (eng::SceneObject* panel : {p.panels.complete, p.panels.failed}) {
    if (panel) veil.keepInSight.emplace_back(panel);
  }
}

// Builds every bus of the store up front and leaves it inactive, so choosing a bus means
// activating an existing object. Requires the HUD, both cameras, the fade and the GameController.
void buildBuses(Parts& p) {
  eng::Scene& scene = p.scene;
  eng::SceneObject& group = scene.createObject("Buses");
  const auto& busSpecs = p.data.store.buses;
  for (std::size_t i = 0; i < busSpecs.size(); ++i) {
    const BusSpec& busSpec = busSpecs[i];
    BusModel model = buildBus(scene, busSpec, static_cast<int>(i), &group);
    eng::SceneObject& bus = *model.root;
    // All buses carry the player's tag, including the ones that stay hidden.
    bus.setTag(std::string(eng::kPlayerTag));
    eng::CityBusBody body;
    body.mass = busSpec.vehicle.massKg;
    body.size = model.bodySize;
    body.floorHeight = model.floorHeight;
    eng::VehicleController& vehicle = eng::equipCityBus(bus, vehicleSettings(busSpec, model), body);
    // Keeps the order of model.wheels. The rig itself numbers its wheels front left, front right,
    // rear left, rear right.
    for (eng::SceneObject* w : model.wheels) vehicle.wheelObjects.emplace_back(w);

    // The door gets its own animation controller, separate from the shared screen fade, so each
    // bus's door swings independently.
    auto& door = model.door->addComponent<eng::AnimationController>();
    door.addClip<eng::DoorSwingClip>(model.door->handle());

    auto& pc = bus.addComponent<game::PlayerController>();
    for (eng::SceneObject* w : model.wayPoints) pc.wayPointsList.emplace_back(w);
    for (eng::SceneObject* s : model.seats) pc.SeatPositsion.emplace_back(s);
    pc.animFadeCam = p.fade;
    pc.doorOpenAnim = door;
    // Two fields differ by one letter: gamePlayCanvas takes the HUD, gamePlayCanvus below takes
    // the whole UI root. Swapping them would make an action meant for the driving display hit the
    // panels as well.
    pc.gamePlayCanvas = *p.hud.hud;
    pc.followCam = *p.followCam;
    pc.fadeCam = *p.cutSceneCam;
    pc.gamePlayCanvus = *p.uiRoot;
    pc._DialoguePanel = *p.hud.dialoguePanel;
    pc.limit = busSpec.limit;

    // Parented to the bus, so each bus has an engine sound of its own that belongs to its object.
    auto& engineNote = addSound(scene, "EngineSound", eng::BuiltinClip::EngineLoop, true, true, 0.4f, &bus);
    bus.addComponent<game::EngineSound>().source = engineNote;
    bus.addComponent<game::MakeMapObject>().iconImage = p.hud.busIcon;
    // Switched off after everything has been attached and wired.
    bus.setActive(false);
    // Pushed once per store entry without skipping any, so index i in this list, in p.buses and in
    // the store is the same bus.
    p.controller->bus.emplace_back(bus);
    p.buses.push_back(model);
  }
}

void buildDriver(Parts& p) {
  eng::Scene& scene = p.scene;
  // Created without a parent at the origin. The GameController receives the figure at the end of
  // this step and the cities' driver spawn points in buildCatalogue.
  eng::SceneObject& driver = walkingFigure(scene, driverStyle(), gameplay::kDriver, nullptr, {0.f, 0.f, 0.f}, 0.f);
  // The walk moves the figure; its body only follows (and meets the "DriverPoint" volume).
  driver.getComponent<eng::Rigidbody>()->setKinematic(true);
  auto& anim = driver.addComponent<eng::AnimationController>();
  anim.addClip<eng::DriverWalkClip>();
  auto& d = driver.addComponent<game::Driver>();
  d.driverAnim = anim;
  d.camFade = p.fade;
  d.buttonCanvus = *p.startCard;
  p.controller->setDriver(driver);
}

void buildWaitingPassengers(Parts& p) {
  eng::Scene& scene = p.scene;
  eng::SceneObject& group = scene.createObject(gameplay::kWaitingPassengers);
  p.waiting = &group;
  const auto& places = p.data.world.waitingPlaces;
  // Markers are made for all the places before any passenger is added, so the group's children are
  // the places in data order, followed by the passengers.
  for (std::size_t i = 0; i < places.size(); ++i) {
    eng::SceneObject& place = scene.createObject("WaitingPlace" + std::to_string(i), &group);
    place.transform().setLocalPosition(places[i].position);
    place.transform().setLocalEulerAngles({0.f, places[i].heading, 0.f});
  }
  // At most three people wait; with fewer places there is one per place. Two places give two
  // passengers.
  for (std::size_t i = 0; i < places.size() && i < 3; ++i) {
    const glm::vec3 at = places[i].position + glm::vec3(0.f, 0.02f, 0.f);
    eng::SceneObject& f = passenger(scene, static_cast<int>(i), "Passenger" + std::to_string(i), &group, at, places[i].heading);
    // Sets the pose again relative to the group, the frame the place markers use. Figures and
    // markers therefore stay together wherever the group is moved.
    f.transform().setLocalPosition(at);
    f.transform().setLocalEulerAngles({0.f, places[i].heading, 0.f});
    p.waitingPassengers.emplace_back(f);
  }
  p.controller->_Pessengers = group;
}

// Needs the world's stop objects, the GameController, the waiting group and its passengers. Every
// stop gets the controller and a map icon; the tag decides what else it receives.
void buildStops(Parts& p) {
  eng::Scene& scene = p.scene;
  // Continues after variants 0 to 2 of the waiting group, and goes up by one for each mid stop.
  int variant = 3;
  for (const StopObjects& s : p.world.stops) {
    auto& stop = s.root->addComponent<game::BusStop>();
    stop.gameController = *p.controller;
    s.root->addComponent<game::MakeMapObject>().iconImage = p.hud.stopIcon;
    switch (s.stop->tag) {
      case StopTag::Start:
        // There is a single waiting group for the whole scene: each start stop receives the same
        // parent and a copy of the same handles, not passengers of its own.
        stop.pessengerParent = *p.waiting;
        stop.PessengerArr = p.waitingPassengers;
        break;
      case StopTag::Mid: {
        // Someone waiting at the stop; the passengers who get off here look like them.
        const Place& at = s.stop->place;
        // The offset is given in the stop's own frame and turned into a world position. The figure
        // is turned 270 degrees from the stop's heading: a stop at 180 gives 450, which is the
        // same direction as 90.
        eng::SceneObject& local = passenger(scene, variant++, "Waiting", s.root, toWorld(at, {3.8f, kKerbHeight + 0.02f, 6.f}),
                                            wrapHeading(at.heading + 270.f));
        // The ones who get off appear inside the bus, so the template stands as a walker in the
        // bus does: held in place, passing through what it touches.
        auto* body = local.getComponent<eng::Rigidbody>();
        // These settings belong together. A trigger box is not held up by the ground, so a body
        // still moved by gravity would sink through the pavement.
        body->setKinematic(true);
        body->setUseGravity(false);
        local.getComponent<eng::BoxCollider>()->setTrigger(true);
        // The list holds just this one figure, which acts as the template for the people getting
        // off.
        stop.PessengerArr = {local.handle()};
        for (eng::SceneObject* w : s.wayPoints) stop.newWayPoints.emplace_back(w);
        break;
      }
      // A finish stop needs nothing beyond the controller and icon set above.
      case StopTag::Finish:
        break;
    }
  }
}

// Copies the catalogue into the GameController's runtime records and replaces ids by scene
// objects. The world, the HUD and the controller must already exist.
void buildCatalogue(Parts& p) {
  const Catalogue& catalogue = p.data.catalogue;
  game::GameController& gc = *p.controller;
  // The four lists grow together, so one index picks the places of one city in all of them.
  for (const CityPlaceObjects& c : p.world.cities) {
    gc.pessengerPickPoints.emplace_back(c.pessengerPickPoint);
    gc.busStartSpwan.emplace_back(c.busStartSpwan);
    gc.driverSpwan.emplace_back(c.driverSpwan);
    gc.pessengersSpwan.emplace_back(c.pessengersSpwan);
  }
  eng::SceneObject& points = p.scene.createObject("DistanceWaypoints");
  // The route's name on the driving screen, shown while the route is driven.
  eng::SceneObject& banners = eng::ui::group(*p.hud.hud, "RouteBanners", RectLayout::box({0.f, 1.f}, {320.f, -20.f}, {420.f, 64.f}));
  for (const City& city : catalogue.cities) {
    game::City record;
    record.startingCityName = city.startingCityName;
    for (std::size_t r = 0; r < city.cityPath.size(); ++r) {
      const Route& route = city.cityPath[r];
      game::CityPaths path;
      path.endCityName = route.endCityName;
      // The route's pathSprite text serves as the name of the banner object, while the runtime
      // field of the same name below holds the banner itself.
      eng::SceneObject& banner = eng::ui::panel(banners, route.pathSprite, RectLayout::stretch(), st::kBand).object();
      st::label(banner, "Route", RectLayout::stretch(8.f), city.startingCityName + "  ->  " + route.endCityName, st::kBodySize,
                st::kPaper);
      banner.setActive(false);
      path.pathSprite = banner;
      path.gameTime = route.gameTime;
      path.gameShowTime = route.gameShowTime;
      path.pathDistane = route.pathDistane;
      path.cash = route.cash;
      // An id without a matching stop gives an empty handle. A route without a second mid stop is
      // therefore recorded with midStop2 unset, and readers have to test the handle.
      auto stopRoot = [&](const std::string& id) -> eng::Handle<eng::SceneObject> {
        const StopObjects* s = p.world.stop(id);
        return s ? eng::Handle<eng::SceneObject>(s->root) : eng::Handle<eng::SceneObject>();
      };
      path.pessengerDropPoint = stopRoot(route.pessengerDropPoint);
      path.midStop1 = stopRoot(route.midStop1);
      path.midStop2 = stopRoot(route.midStop2);
      for (std::size_t k = 0; k < route.distanceWaypoints.size(); ++k) {
        // Named after the route and numbered from 0, for example a pathSprite "A" gives
        // "A_point0", "A_point1". The positions are in world space.
        eng::SceneObject& w = p.scene.createObject(route.pathSprite + "_point" + std::to_string(k), &points);
        w.transform().setPosition(route.distanceWaypoints[k]);
        path.distanceWaypoints.emplace_back(w);
      }
      record.cityPath.push_back(std::move(path));
      // Pushed for every route, even when no guide is listed, so that this list stays parallel to
      // cityPath: three routes with two guides give a third, empty entry.
      record.pathPointsObject.emplace_back(r < city.pathPointsObject.size() ? p.world.routeGuide(city.pathPointsObject[r]) : nullptr);
    }
    gc.cities.push_back(std::move(record));
  }
}

/// The junctions as the city's rules see them.
std::vector<game::Junction> cityJunctions(const World& world) {
  // Makes one entry for every road node, unsignalled ones and dead ends included, in node order.
  // Filtering is left to the users of the plan.
  std::vector<game::Junction> out;
  for (std::size_t n = 0; n < world.nodes.size(); ++n) {
    const RoadNode& node = world.nodes[n];
    game::Junction j;
    j.node = static_cast<int>(n);
    // Flattened to the ground plane: the second component of these 2D vectors is the world's z,
    // which buildSignals and buildCrossings undo when they rebuild 3D directions.
    j.centre = {node.position.x, node.position.z};
    j.half = node.junctionHalf;
    j.signalled = node.signalled;
    for (const int r : node.roads) {
      const Road& road = world.roads[static_cast<std::size_t>(r)];
      // Points away from the junction whichever way the road is stored. A road running north from
      // A to B is outward north at A and outward south at B.
      const glm::vec3 outward = road.from == j.node ? road.direction : -road.direction;
      j.approaches.push_back({r, glm::normalize(glm::vec2(outward.x, outward.z)), road.lanes});
    }
    out.push_back(std::move(j));
  }
  return out;
}

/// The lights of every signalled junction: a post on the right-hand corner of each road's
/// arrival, and for each phase and colour one glowing object with the lit lenses of its heads.
void buildSignals(Parts& p) {
  // Requires the HUD for its judge and light display, both of which may be absent, and leaves
  // p.lights set for the steps that follow.
  eng::Scene& scene = p.scene;
  const World& world = p.data.world;
  ModelKit& kit = modelKit(scene.engine());
  eng::SceneObject& city = scene.createObject("CityRules");
  auto& lights = city.addComponent<game::TrafficLights>();
  lights.plan = game::SignalPlan(cityJunctions(world));
  p.lights = &lights;
  if (p.hud.judge) p.hud.judge->lights = lights;
  if (p.hud.lightAhead) p.hud.lightAhead->lights = lights;
  eng::SceneObject& group = scene.createObject("TrafficSignals", &city);
  for (std::size_t j = 0; j < lights.plan.junctions().size(); ++j) {
    const game::Junction& jn = lights.plan.junctions()[j];
    // Junctions without signal phases get no posts, but they keep their number: j stays an index
    // into the plan, and that is what the lamps store.
    if (lights.plan.phases(static_cast<int>(j)) == 0) continue;
    const glm::vec3 centre = world.nodes[static_cast<std::size_t>(jn.node)].position;
    const std::string name = "Signals " + world.nodes[static_cast<std::size_t>(jn.node)].id;
    MeshBuilder posts(name);
    // One triple of meshes per phase, for red, amber and green. A junction with two phases ends up
    // with one object for its posts and six for its lenses, however many roads meet there.
    std::vector<std::array<MeshBuilder, 3>> lenses(static_cast<std::size_t>(lights.plan.phases(static_cast<int>(j))));
    for (const game::Approach& a : jn.approaches) {
      const glm::vec3 outward{a.outward.x, 0.f, a.outward.y};
      const Road& road = world.roads[static_cast<std::size_t>(a.road)];
      const float back = world.setback(a.road, jn.node) + 1.2f;
      // Measured from the junction's centre. Someone arriving drives along -outward, so the right
      // of that direction is their right-hand side; with a road half width of 4 m the post stands
      // 5 m from the road's centre line, raised to the pavement.
      const glm::vec3 foot = outward * back + rightOf(-outward) * (road.halfWidth() + 1.f) + glm::vec3(0.f, kKerbHeight, 0.f);
      // Turned to face outward, towards the traffic that is arriving.
      const glm::mat4 frame = MeshBuilder::placement(foot, headingOf(outward));
      paintSignalPost(posts, kit, frame);
      auto& phase = lenses[static_cast<std::size_t>(lights.plan.phaseOf(static_cast<int>(j), a.road))];
      // The loop number serves as the SignalLens painted here and as the index into kShows below,
      // so the two must list the colours in the same order.
      for (int l = 0; l < 3; ++l) paintSignalLens(phase[static_cast<std::size_t>(l)], kit, frame, static_cast<SignalLens>(l));
    }
    eng::SceneObject& at = scene.createObject(name, &group);
    // The meshes were built relative to the centre, and this places them; feeding world positions
    // into the builders would offset them twice.
    at.transform().setPosition(centre);
    addMeshObject(scene, "Posts", posts.finish(), kit.paintMaterial(), &at);
    for (std::size_t ph = 0; ph < lenses.size(); ++ph) {
      for (int l = 0; l < 3; ++l) {
        static constexpr game::Light kShows[] = {game::Light::Red, game::Light::Amber, game::Light::Green};
        eng::SceneObject& lit = addMeshObject(scene, "Lit " + std::to_string(ph) + " " + std::to_string(l),
                                              lenses[ph][static_cast<std::size_t>(l)].finish(), kit.glowMaterial(), &at);
        // Ties a lit object to its junction, phase and colour, the key by which the right lenses
        // can be shown.
        lights.lamps.push_back({static_cast<int>(j), static_cast<int>(ph), kShows[l], lit});
      }
    }
  }
}

/// One crossing for people on foot at every junction of three roads or more, over a road picked
/// by the junction's number, with someone who walks it.
void buildCrossings(Parts& p) {
  eng::Scene& scene = p.scene;
  const World& world = p.data.world;
  game::TrafficLights& lights = *p.lights;
  eng::SceneObject& group = scene.createObject("Pedestrians");
  for (std::size_t j = 0; j < lights.plan.junctions().size(); ++j) {
    const game::Junction& jn = lights.plan.junctions()[j];
    if (jn.approaches.size() < 3) continue;
    // The hash depends on the node number alone, so a junction gets its crossing on the same road
    // each time the scene is built. A hash of 17 with four roads picks index 1.
    const auto pick = scatterHash(static_cast<std::uint32_t>(jn.node)) % jn.approaches.size();
    const game::Approach& a = jn.approaches[pick];
    const Road& road = world.roads[static_cast<std::size_t>(a.road)];
    const glm::vec3 outward{a.outward.x, 0.f, a.outward.y};
    // The crossing's near edge lies kCrossingGap beyond the road's setback and its far edge
    // kCrossingWidth further. loopLines works out its waiting points from the same figures, so a
    // change here must be made there too.
    const glm::vec3 middle = world.nodes[static_cast<std::size_t>(jn.node)].position +
                             outward * (world.setback(a.road, jn.node) + kCrossingGap + kCrossingWidth * 0.5f);
    // Reaches 0.8 m past the road's edge on both sides, at kerb height: a road of 4 m half width
    // gives a walk of 9.6 m from one pavement to the other.
    const glm::vec3 across = rightOf(outward) * (road.halfWidth() + 0.8f), up{0.f, kKerbHeight, 0.f};
    // Read before the push, so it is the index of the entry added on the next line, which the
    // walker then refers to.
    const int index = static_cast<int>(lights.crossings.size());
    lights.crossings.push_back({static_cast<int>(j), a.road, middle - across + up, middle + across + up});
    eng::SceneObject& f = *buildFigure(scene, passengerStyle(200 + index), "Walker", &group).root;
    f.transform().setPosition(middle - across + up);
    auto& anim = f.addComponent<eng::AnimationController>();
    anim.addClip<eng::PassengerClip>();
    auto& walker = f.addComponent<game::CrossingWalker>();
    walker.lights = lights;
    walker.judge = p.hud.judge;
    walker.anim = anim;
    walker.crossing = index;
    walker.kerbHeight = kKerbHeight;
    // Whole seconds from 4 to 9, taken from the crossing's index, so walkers differ in their rest
    // but repeat it from one build to the next.
    walker.restSeconds = 4.f + static_cast<float>(scatterHash(static_cast<std::uint32_t>(index) + 77u) % 6u);
  }
}

/// Where a traffic loop waits at each junction it passes: its stop line, and short of a
/// crossing on the road it comes in on and the one it leaves by. `halfLength` is the
/// vehicle's (its middle follows the loop).
std::vector<game::LineStop::Line> loopLines(const World& world, const game::TrafficLights& lights, const TrafficLoop& loop,
                                            float halfLength) {
  std::vector<game::LineStop::Line> out;
  // Finds the crossing on a given road at a given junction, or -1. It reads lights.crossings, so
  // buildCrossings has to run before the traffic is built.
  auto crossingOf = [&](int junction, int road) {
    for (std::size_t c = 0; c < lights.crossings.size(); ++c) {
      if (lights.crossings[c].junction == junction && lights.crossings[c].road == road) return static_cast<int>(c);
    }
    return -1;
  };
  const std::size_t n = loop.nodes.size();
  for (std::size_t k = 0; k < n; ++k) {
    // The loop is closed, hence the wrap at both ends: with four nodes and k = 0, the vehicle
    // comes from node entry 3 and leaves for entry 1.
    const int from = loop.nodes[(k + n - 1) % n], at = loop.nodes[k], to = loop.nodes[(k + 1) % n];
    const int in = world.roadBetween(from, at), out_ = world.roadBetween(at, to);
    // Without a road leading in, the node contributes no lines at all, not even for a crossing on
    // the road out.
    if (in < 0) continue;
    const int junction = lights.plan.junctionOf(at);
    // True when the vehicle drives against the road's stored direction. A road stored from 5 to 7
    // is reversed for a vehicle arriving at 5.
    const bool inReversed = world.roads[static_cast<std::size_t>(in)].to != at;
    // Distance along the direction of travel at which the junction's setback begins; the waiting
    // points on this road are counted back from it.
    const float inEnd = world.roads[static_cast<std::size_t>(in)].length - world.setback(in, at);
    // Places the vehicle's middle so that its nose stops 0.3 m short of the line. A 4.2 m car has
    // a half length of 2.1 m, so its middle waits 2.4 m before the line.
    out.push_back({world.lanePoint(in, inReversed, inEnd - kStopLineBack - halfLength - 0.3f, loop.lane), junction, in});
    if (const int c = crossingOf(junction, in); c >= 0) {
      // Steps back over the gap and the full width of the crossing, leaving the nose 0.5 m before
      // the edge the vehicle reaches first.
      const float before = inEnd - kCrossingGap - kCrossingWidth - halfLength - 0.5f;
      // The fourth value names the crossing this line belongs to; the stop line above leaves it at
      // its default.
      out.push_back({world.lanePoint(in, inReversed, before, loop.lane), junction, in, c});
    }
    if (out_ < 0) continue;
    if (const int c = crossingOf(junction, out_); c >= 0) {
      const bool outReversed = world.roads[static_cast<std::size_t>(out_)].from != at;
      // Here the distance runs from the junction outwards, so the first edge of the crossing is at
      // setback plus gap. A vehicle longer than the gap waits with its tail still inside the
      // setback.
      const float before = world.setback(out_, at) + kCrossingGap - halfLength - 0.5f;
      out.push_back({world.lanePoint(out_, outReversed, before, loop.lane), junction, out_, c});
    }
  }
  return out;
}

void buildTraffic(Parts& p) {
  eng::Scene& scene = p.scene;
  eng::SceneObject& group = scene.createObject("Traffic");
  const RoadGraph graph(p.data.world);
  int variant = 0;
  for (const TrafficLoop& loop : p.data.world.traffic) {
    const DrivePath path = graph.loopPath(loop);
    // A loop that yields fewer than two points has no direction to follow, so none of its vehicles
    // are built.
    if (path.points.size() < 2) continue;
    for (const TrafficVehicle& v : loop.vehicles) {
      const TrafficKind kind = trafficKind(v.kind);
      TrafficModel model = buildTrafficVehicle(scene, kind, variant++, &group);
      eng::SceneObject& car = *model.root;
      // Stand it `offset` metres round the loop, facing the way the loop runs.
      float left = std::fmod(std::max(0.f, v.offset), std::max(1.f, path.length));
      glm::vec3 at = path.points.front(), ahead{0.f, 0.f, 1.f};
      // Uses up the offset segment by segment, the closing one from the last point to the first
      // included. With segments of 30 m and 40 m, an offset of 50 m leaves 20 m after the first
      // and puts the car halfway along the second.
      for (std::size_t k = 0; k < path.points.size(); ++k) {
        const glm::vec3 a = path.points[k], b = path.points[(k + 1) % path.points.size()];
        const float len = glm::length(b - a);
        // Repeated points give a segment without length, which would make the divisions below
        // fail.
        if (len < 1e-4f) continue;
        if (left <= len) {
          at = a + (b - a) * (left / len);
          ahead = (b - a) / len;
          break;
        }
        left -= len;
      }
      car.transform().setPosition(at + glm::vec3(0.f, 0.05f, 0.f));
      car.transform().setEulerAngles({0.f, headingOf(ahead), 0.f});
      // Indexed by the TrafficKind value: a new kind needs an entry here, in the enum's order.
      static constexpr float kMass[] = {1200.f, 1300.f, 2400.f, 7000.f};
      car.addComponent<eng::Rigidbody>(kMass[static_cast<int>(kind)]);
      car.addComponent<eng::BoxCollider>(model.bodySize, model.bodyCenter);
      auto& follower = car.addComponent<eng::PathFollower>();
      follower.points = path.points;
      follower.speed = v.speed;
      car.addComponent<game::FrontTrigger>();
      for (eng::SceneObject* w : model.wheels) w->addComponent<game::WheelRotation>();
      p.headlights.emplace_back(addHeadlights(scene, car, model.bodySize.x, model.bodyCenter.z + model.bodySize.z * 0.5f,
                                              model.bodyCenter.y, false));
      if (p.lights) {
        auto& lines = car.addComponent<game::LineStop>();
        // Half the body's length is passed because the follower guides the middle of the vehicle,
        // not its nose.
        lines.lines = loopLines(p.data.world, *p.lights, loop, model.bodySize.z * 0.5f);
        lines.lights = *p.lights;
        p.lights->movers.emplace_back(car);
      }
    }
  }
}

/// The trip's time of day and weather: the rain (not over the snowy districts, which keep
/// their snow), the buses' wipers and headlights, the traffic's headlights, the HUD's clock.
void buildConditions(Parts& p) {
  eng::Scene& scene = p.scene;
  // Attached to the object that carries the traffic lights, so buildSignals must have run. The
  // buses' and traffic's parts have to exist as well, since they are collected here.
  auto& conditions = p.lights->object().addComponent<game::CityConditions>();
  eng::SceneObject& rain = buildRainFall(scene);
  // The rain uses the same effect component as the snowfall; its areas are limited below to the
  // forest districts.
  auto* fall = rain.getComponent<SnowFallEffect>();
  for (const District& d : p.data.world.districts) {
    if (d.look == Look::Forest) fall->areas.emplace_back(d.min, d.max);
  }
  if (fall->areas.empty()) fall->areas.emplace_back(glm::vec2(-1.f), glm::vec2(-1.f));  // nowhere
  conditions.rain = rain;
  for (const BusModel& bus : p.buses) {
    const float front = bus.bodyCenter.z + bus.bodySize.z * 0.5f;
    // At the foot of the glass, under the dashboard's edge as the driver sees it.
    eng::SceneObject& wipers = addWipers(scene, *bus.root, bus.bodySize.x, front, bus.floorHeight + 0.8f);
    wipers.addComponent<game::WiperSweep>();
    conditions.wipers.emplace_back(wipers);
    conditions.headlights.emplace_back(addHeadlights(scene, *bus.root, bus.bodySize.x, front, bus.floorHeight + 0.25f, true));
    if (auto* v = bus.root->getComponent<eng::VehicleController>()) conditions.buses.emplace_back(*v);
  }
  // Buses, traffic and the street lamps' pools of light all end in one list, so they are switched
  // together. Vehicles built after this step would be missing from it.
  for (const auto& h : p.headlights) conditions.headlights.push_back(h);
  std::vector<glm::mat4> lamps;
  for (const Place& lamp : p.data.world.lamps) lamps.push_back(MeshBuilder::placement(lamp.position, lamp.heading));
  conditions.headlights.emplace_back(addLampPools(scene, lamps, &p.lights->object()));
  conditions.clock = p.hud.clock;
  conditions.trip = *p.flow;
  // Glass is unlit: after dark it must dim with the street behind it.
  conditions.dimmed.push_back(modelKit(scene.engine()).glassMaterial());
}

void buildSound(Parts& p) {
  eng::SceneObject& rules = p.scene.createObject(gameplay::kAudio);
  auto& audio = rules.addComponent<game::AudioController>();
  audio.BackGroundMusic = addSound(p.scene, "GameplayMusic", eng::BuiltinClip::GameplayMusic, true, true, 0.45f, &rules);
  audio.StationBackground = addSound(p.scene, "StationAmbience", eng::BuiltinClip::StationAmbience, true, false, 0.8f, &rules);
}

/// One theme per look, each owning only its own districts' materials and decorations, so
/// snowy and green districts keep their looks side by side.
void buildLooks(Parts& p) {
  eng::Scene& scene = p.scene;
  const int city = scene.engine().store().read(game::keys::CurrentLevel);
  const World& world = p.data.world;
  // Used when the stored city number is out of range or the city's starting point lies in no
  // district.
  Look startLook = Look::Forest;
  if (city >= 1 && static_cast<std::size_t>(city) <= world.cities.size()) {
    const CityPlaces& c = world.cities[static_cast<std::size_t>(city - 1)];
    if (const District* d = world.districtAt(c.busStartSpwan.position)) startLook = d->look;
  }
  const LookParts& snow = p.world.look(Look::Snow);
  const LookParts& forest = p.world.look(Look::Forest);

  eng::SceneObject& looks = scene.createObject("Environment");
  for (const Look l : {Look::Snow, Look::Forest}) {
    auto& theme = scene.createObject(l == Look::Snow ? "SnowLook" : "ForestLook", &looks).addComponent<game::um_EnvirementManager>();
    theme.EnvirementName = l == Look::Snow ? game::um_EName::Snow : game::um_EName::Forest;
    // Not necessarily a snowy sky: this field gets the sky of the district where the current
    // city's bus starts. For a city that starts in a forest district both sky fields hold the
    // forest sky.
    theme.SnowSkyBox = p.world.look(startLook).sky;
    theme.ForestSkyBox = forest.sky;
    const LookParts& mine = l == Look::Snow ? snow : forest;
    // The theme gets its own look's road and roadside but the textures of both looks. Giving it
    // the other look's materials would let it repaint districts that are not its own.
    theme.Road = mine.road;
    theme.RoadSides = mine.roadSides;
    theme.SnowRoadTexture = snow.roadTexture;
    theme.SnowTexture = snow.roadSidesTexture;
    theme.ForestRoadTexture = forest.roadTexture;
    theme.ForestSideTexture = forest.roadSidesTexture;
    // Each theme receives its own decorations, and the other look's fields stay unset.
    if (l == Look::Snow) {
      theme.SnowEnvirementEelemets = snow.elements;
      theme.SnowFall = snow.snowFall;
    } else {
      theme.ForestEnvirementElements = forest.elements;
    }
  }
}

}  // namespace

// Entry point for the whole scene. The steps below may be reordered only where no step reads what
// a moved one produces; the mesh cache is handed on to buildWorld as it is.
void buildGamePlayScene(eng::Scene& scene, const Content& data, WorldMeshCache* meshes) {
  eng::Engine& engine = scene.engine();
  ensureArt(engine);
  Parts p(data, scene);
  addAdService(scene);
  addFrameRate(scene);
  WorldOptions worldOptions;
  worldOptions.meshes = meshes;
  p.world = buildWorld(scene, data.world, worldOptions);

  eng::SceneObject& level = scene.createObject(gameplay::kLevelController);
  p.level = &level;
  // Created before the interface and cameras, because guidance, buses, stops and the catalogue all
  // dereference the controller.
  p.controller = &level.addComponent<game::GameController>();
  p.timer = &level.addComponent<game::Timer>();

  buildUi(p);
  buildCameras(p);
  buildBuses(p);
  buildDriver(p);
  buildWaitingPassengers(p);
  buildStops(p);
  buildCatalogue(p);
  buildSignals(p);
  buildCrossings(p);
  // Sits between buildSignals, which creates the lights, and buildTraffic, which appends its own
  // vehicles; the movers list therefore begins with the buses in store order.
  for (const BusModel& bus : p.buses) p.lights->movers.emplace_back(*bus.root);
  buildTraffic(p);
  buildConditions(p);
  buildSound(p);
  buildLooks(p);

  game::Timer& countdown = *p.timer;
  countdown.mins = *p.hud.mins;
  countdown.secs = *p.hud.secs;
  countdown.gameManager = *p.flow;
  // The GameManager is given the level object itself, whereas the route list on the next line gets
  // the GameController component on it.
  p.flow->gameController = level;
  p.routeList->gameController = *p.controller;
}

}  // namespace content
