/*
 * Builds the miniature gameplay scene that the trip tests play in and the engine that runs it.
 * TripScene::build creates each object, wires it into the manager, timer or controller under test,
 * and keeps a handle to it so that tests can inspect the same object. TripWorld registers that
 * builder under the gameplay scene's name; its load runs the builder and one frame. A test
 * therefore adjusts the TripScene settings and the save store first, calls load, and only then
 * uses the handles or inFrame.
 */
#include "trip_scene.h"

#include "bus/player_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/scenes.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"
#include "trip/load_menu.h"
#include "trip/timer.h"

namespace triptest {

namespace {

// Indexed by city number minus one. The spelling matters, because the next city is chosen by
// comparing names.
const std::array<std::string, 4> kCityNames = {"Madrid", "Berlin", "Vienna", "Rome"};

// Starts the object switched off, so a test that finds it active knows the game code showed it.
eng::SceneObject& hidden(eng::Scene& scene, const std::string& name, eng::SceneObject* parent = nullptr) {
  eng::SceneObject& o = scene.createObject(name, parent);
  o.setActive(false);
  return o;
}

eng::Handle<eng::Text> label(eng::Scene& scene, eng::SceneObject& parent, const std::string& name) {
  return scene.createObject(name, &parent).addComponent<eng::Text>();
}

// The heading is a turn in degrees about the vertical y axis.
eng::SceneObject& place(eng::Scene& scene, const std::string& name, glm::vec3 position, float heading) {
  eng::SceneObject& o = scene.createObject(name);
  o.transform().setPosition(position);
  o.transform().setLocalEulerAngles({0.f, heading, 0.f});
  return o;
}

}  // namespace

void TripScene::build(eng::Scene& scene) {
  eng::SceneObject& uiRoot = scene.createObject("GamePlayCanvus");
  eng::SceneObject& level = scene.createObject("LevelController");
  // The flag only moves the manager component before or after the controller and timer; the two
  // objects themselves are created in the same order either way.
  if (managerFirst) manager = uiRoot.addComponent<game::GameManager>();
  controller = level.addComponent<game::GameController>();
  timer = level.addComponent<game::Timer>();
  if (!managerFirst) manager = uiRoot.addComponent<game::GameManager>();
  // Kept on an object of its own, so that hiding a canvas or panel does not interfere with the
  // queued actions.
  act = scene.createObject("Act").addComponent<Act>();

  game::GameManager& gm = *manager;
  gm.gameController = level;
  // A sibling of the panels, not their parent, so hiding the driving display leaves an open panel
  // visible.
  mainCanvas = scene.createObject("MainCanvus", &uiRoot);
  gm.MainCanvus = mainCanvas;
  pausePanel = hidden(scene, "PausePanel", &uiRoot);
  midPanel = hidden(scene, "MidStopPanel", &uiRoot);
  completePanel = hidden(scene, "LevelCompletePanel", &uiRoot);
  failedPanel = hidden(scene, "LevelFailedPanel", &uiRoot);
  loadingPanel = hidden(scene, "LoadingPanel", &uiRoot);
  routePanel = hidden(scene, "RouteSelectionPanel", &uiRoot);
  gm.PausePanel = pausePanel;
  gm.midStopPanel = midPanel;
  gm.levelCompletePanel = completePanel;
  gm.levelFailedPanel = failedPanel;
  gm.loadingPanel = loadingPanel;
  gm.routeSelectionPanael = routePanel;
  auto& horn = scene.createObject("Horn", &uiRoot).addComponent<eng::AudioSource>();
  horn.playOnAwake = false;
  // Without an audio service the horn simply has no clip; TripWorld makes sure that there is one.
  if (auto* audio = scene.engine().findService<eng::AudioSystem>()) horn.clip = audio->clip(eng::BuiltinClip::Horn);
  gm.busHorn = horn;
  // The chained assignments give the manager and the fixture the same label, so tests read exactly
  // the text the manager writes.
  gm.midcurrentCity = midCity = label(scene, *midPanel, "midcurrentCity");
  gm.midendCity = midEnd = label(scene, *midPanel, "midendCity");
  gm.midcash = midCash = label(scene, *midPanel, "midcash");
  gm.midtotalRevenue = midTotal = label(scene, *midPanel, "midtotalRevenue");
  gm.currentCity = city = label(scene, *completePanel, "currentCity");
  gm.endCity = end = label(scene, *completePanel, "endCity");
  gm.distanceTarvelled = distance = label(scene, *completePanel, "distanceTarvelled");
  gm.cash = cash = label(scene, *completePanel, "cash");
  gm.pessengerComfort = comfort = label(scene, *completePanel, "pessengerComfort");
  gm.timeBouns = timeBonus = label(scene, *completePanel, "timeBouns");
  gm.totalRevenue = total = label(scene, *completePanel, "totalRevenue");
  gm.failedCurrentCity = failedCity = label(scene, *failedPanel, "failedCurrentCity");
  gm.failedEndCity = failedEnd = label(scene, *failedPanel, "failedEndCity");

  game::Timer& countdown = *timer;
  countdown.mins = mins = label(scene, *mainCanvas, "mins");
  countdown.secs = secs = label(scene, *mainCanvas, "secs");
  countdown.gameManager = manager;

  game::GameController& gc = *controller;
  driver = scene.createObject("Driver");
  gc.setDriver(driver);
  passengers = scene.createObject("WaitingPassengers");
  gc._Pessengers = passengers;
  // One follow camera and one fade camera serve both buses, so switching them through one bus's
  // controller affects the other's as well.
  eng::SceneObject& followCam = scene.createObject("FollowCam");
  followCam.addComponent<eng::FollowCamera>();
  eng::SceneObject& fadeCam = hidden(scene, "FadeCam");
  for (int b = 0; b < kBuses; ++b) {
    // Both buses start hidden, which leaves it to the game code to show the one that was selected.
    eng::SceneObject& bus = hidden(scene, "Bus" + std::to_string(b));
    bus.setTag("Player");
    bus.addComponent<eng::Rigidbody>(12000.f);
    auto& pc = bus.addComponent<game::PlayerController>();
    pc.followCam = followCam;
    pc.fadeCam = fadeCam;
    pc.gamePlayCanvus = uiRoot;
    // Pushed in step with gc.bus, so an index means the same bus in the tests and in the
    // controller.
    buses.emplace_back(bus);
    gc.bus.emplace_back(bus);
  }
  for (int c = 1; c <= 4; ++c) {
    const std::string n = std::to_string(c);
    eng::SceneObject& pick = hidden(scene, "PickPoint" + n);
    pick.setTag("Start");
    // The order of the children is relied on: tests reach the marker of a pick-up point as
    // child(1), after this one.
    scene.createObject("Side", &pick);
    hidden(scene, "Marker", &pick);
    pickPoints.emplace_back(pick);
    gc.pessengerPickPoints.emplace_back(pick);
    // City 2, for example, starts at (200, 0, 0) with heading 60, its driver at (200, 0, 5) and
    // its passengers at (205, 0, 0).
    gc.busStartSpwan.emplace_back(place(scene, "BusStart" + n, busStart(c), busStartHeading(c)));
    gc.driverSpwan.emplace_back(place(scene, "DriverStart" + n, busStart(c) + glm::vec3(0, 0, 5), 90.f));
    gc.pessengersSpwan.emplace_back(place(scene, "PassengerPlace" + n, busStart(c) + glm::vec3(5, 0, 0), 180.f));

    game::City cityRecord;
    cityRecord.startingCityName = kCityNames[static_cast<std::size_t>(c - 1)];
    for (int r = 0; r < kRoutes; ++r) {
      // City 2 with r = 0 gives "2_1", so routes count from 1 in object names and from 0 in the
      // arrays.
      const std::string rn = n + "_" + std::to_string(r + 1);
      RouteObjects& objects = routes[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r)];
      objects.pathPoints = hidden(scene, "PathPoints" + rn);
      objects.pathSprite = hidden(scene, "PathSprite" + rn);
      objects.midStop1 = hidden(scene, "Mid1_" + rn);
      objects.midStop2 = hidden(scene, "Mid2_" + rn);
      objects.dropPoint = hidden(scene, "Drop" + rn);
      for (auto* stop : {objects.midStop1.get(), objects.midStop2.get()}) {
        stop->setTag("Mid");
        // Here the marker is the only child and so child(0), unlike at the pick-up points.
        hidden(scene, "Marker", stop);
      }
      objects.dropPoint->setTag("Finish");
      game::CityPaths route;
      route.endCityName = destinations[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r)];
      route.pathSprite = objects.pathSprite;
      route.gameTime = gameTime;
      route.gameShowTime = 3600.f;
      // Gives each route its own distance: the second route of city 2 has 10 * 2 + 1 = 21.
      route.pathDistane = 10 * c + r;
      route.cash = fare;
      route.pessengerDropPoint = objects.dropPoint;
      route.midStop1 = objects.midStop1;
      route.midStop2 = objects.midStop2;
      for (int k = 0; k < 3; ++k) route.distanceWaypoints.emplace_back(scene.createObject("Waypoint" + rn));
      // The record is copied at this point, so the route's fields must be filled in before it.
      cityRecord.cityPath.push_back(route);
      cityRecord.pathPointsObject.push_back(objects.pathPoints);
    }
    gc.cities.push_back(std::move(cityRecord));
  }
  // Runs last, when the handles above are filled, so the added content can refer to them.
  if (extra) extra(scene);
}

game::PlayerController& TripScene::busController(int index) const {
  return *buses[static_cast<std::size_t>(index)]->getComponent<game::PlayerController>();
}

// Needs a loaded scene, since act is set by build. The function runs within this tick, which is
// why callers can capture locals by reference. Anything it queues itself waits for the following
// frame, because Act empties the queue before running it.
void TripScene::inFrame(eng::Engine& engine, std::function<void()> fn) {
  act->queue.push_back(std::move(fn));
  engine.tick(1.0 / 60);
}

TripWorld::TripWorld() {
  content::installServices(engine);
  // Added only when the installed services did not bring one, so an existing audio system is kept.
  if (!engine.findService<eng::AudioSystem>()) engine.emplaceService<eng::AudioSystem>();
  // Both builders capture this, so a TripWorld has to stay at the same address for as long as its
  // engine can load scenes.
  engine.registerScene(game::kGamePlayScene, [this](eng::Scene& scene) { trip.build(scene); });
  engine.registerScene(game::kMainMenuScene, [this](eng::Scene&) { ++menuBuilds; });
}

// Meant to be called once per world, because build appends to buses and pickPoints without
// clearing them. The single tick lets the components start before the test looks at them.
void TripWorld::load() {
  engine.loadScene(game::kGamePlayScene);
  engine.tick(1.0 / 60);
}

}  // namespace triptest
