/*
 * Builds a one-route trip in code from the game's own components, so that tests can run the bus,
 * stops, panels and driver without the shipped data. The constructor sets up the services, writes
 * the saved keys, then loads a scene whose builder fills the fixture's pointers, and runs one
 * frame. From then on a test picks the route, puts the bus where it wants it and asks who has
 * control. The pointers refer to objects of the loaded scene.
 */
#include "bus_scene.h"

#include "bus/driver.h"
#include "passengers/bus_stop.h"
#include "platform/app/application.h"
#include "platform/physics/box_collider.h"
#include "platform/vehicle/follow_camera.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"
#include "trip/timer.h"

namespace bus_test {

namespace {

eng::SceneObject& hidden(eng::Scene& scene, const char* name, eng::SceneObject* parent = nullptr) {
  eng::SceneObject& o = scene.createObject(name, parent);
  o.setActive(false);
  return o;
}

}  // namespace

BusScene::BusScene(Options options) {
  engine.emplaceService<eng::Application>(engine.log());
  physics = &engine.emplaceService<eng::PhysicsWorld>(engine);
  audio = &engine.emplaceService<eng::AudioSystem>();
  // The saved keys go in before the scene loads, so code that reads the store during the build or
  // the first frame finds them.
  for (const auto& [key, value] : options.saved) engine.store().write(key, value);
  // The engine keeps this builder, so the options are captured by value: a reference to the
  // constructor's parameter would dangle on a later load. The captured this ties the builder to
  // this fixture's address.
  engine.registerScene("Bus", [this, options](eng::Scene& scene) { build(scene, options); });
  engine.loadScene("Bus");
  frames(1);
}

// The stop gets three children, 4 to its side and 2 apart, and markerChild is the index of the one
// named marker. With 1, the marker is the middle child, at local z 2. An index outside 0 to 2
// names no marker and leaves stop.marker unassigned.
Stop BusScene::makeStop(eng::Scene& scene, const char* name, const char* tag, glm::vec3 position, float heading,
                        int markerChild) {
  Stop stop;
  eng::SceneObject& o = scene.createObject(name);
  o.setTag(tag);
  o.transform().setPosition(position);
  o.transform().setEulerAngles({0.f, heading, 0.f});
  o.addComponent<eng::BoxCollider>(glm::vec3(6.f, 4.f, 20.f), glm::vec3(0.f), true);
  for (int i = 0; i < 3; ++i) {
    eng::SceneObject& child = scene.createObject(i == markerChild ? "marker" : "place", &o);
    child.transform().setLocalPosition({4.f, 0.f, static_cast<float>(i) * 2.f});
    if (i == markerChild) stop.marker = &child;
  }
  stop.object = &o;
  stop.busStop = &o.addComponent<game::BusStop>();
  return stop;
}

void BusScene::build(eng::Scene& scene, const Options& options) {
  // Trip flow and its panels.
  eng::SceneObject& ui = scene.createObject("ui");
  routePanel = &hidden(scene, "routePanel", &ui);
  midPanel = &hidden(scene, "midPanel", &ui);
  completePanel = &hidden(scene, "completePanel", &ui);
  failedPanel = &hidden(scene, "failedPanel", &ui);
  loadingPanel = &hidden(scene, "loadingPanel", &ui);
  eng::SceneObject& pausePanel = hidden(scene, "pausePanel", &ui);

  eng::SceneObject& levelObject = scene.createObject("level");
  auto& level = levelObject.addComponent<game::GameController>();
  auto& countdown = levelObject.addComponent<game::Timer>();

  gm = &ui.addComponent<game::GameManager>();
  gm->PausePanel = pausePanel.handle();
  gm->midStopPanel = midPanel->handle();
  gm->levelCompletePanel = completePanel->handle();
  gm->levelFailedPanel = failedPanel->handle();
  gm->loadingPanel = loadingPanel->handle();
  gm->routeSelectionPanael = routePanel->handle();
  gm->gameController = levelObject.handle();
  countdown.gameManager = gm;

  // Stops.
  start = makeStop(scene, "firstStop", "Start", {0.f, 0.f, 0.f}, 0.f, 1);
  // The stops stand 100 apart along x, far more than their boxes or the bus measure, so the bus
  // can touch only one at a time.
  finish = makeStop(scene, "finalStop", "Finish", {100.f, 0.f, 0.f}, 90.f, 0);
  mid1 = makeStop(scene, "midStop1", "Mid", {200.f, 0.f, 0.f}, 0.f, 0);
  mid2 = makeStop(scene, "midStop2", "Mid", {300.f, 0.f, 0.f}, 0.f, 0);
  // Tagged and wired like the other two mid stops, but the route below does not name it: a mid
  // stop that is not part of the trip.
  strayMid = makeStop(scene, "strayMid", "Mid", {400.f, 0.f, 0.f}, 0.f, 0);
  eng::SceneObject& figure = hidden(scene, "passengerTemplate");
  for (int i = 0; i < 3; ++i) {
    eng::SceneObject& point = scene.createObject("midWayPoint");
    point.transform().setPosition({200.f + 2.f * static_cast<float>(i), 0.f, 5.f});
    midWayPoints.push_back(point.handle());
  }
  // The three mid stops share one hidden figure and the same way points, which lie beside midStop1
  // at x 200, 202 and 204.
  for (Stop* s : {&mid1, &mid2, &strayMid}) {
    s->busStop->PessengerArr = {figure.handle()};
    s->busStop->newWayPoints = midWayPoints;
  }
  for (Stop* s : {&start, &finish, &mid1, &mid2, &strayMid}) s->busStop->gameController = &level;

  game::City city;
  city.startingCityName = "Madrid";
  game::CityPaths route;
  route.endCityName = "London";
  route.gameTime = kRouteTime;
  route.cash = kRouteCash;
  route.pessengerDropPoint = finish.object->handle();
  route.midStop1 = mid1.object->handle();
  route.midStop2 = mid2.object->handle();
  // push_back copies, here and for the city below, so each must be filled in before it is added;
  // later changes to the local would not reach the level.
  city.cityPath.push_back(route);
  city.pathPointsObject.emplace_back();
  level.cities.push_back(city);

  // The bus and what it switches. The driving HUD is also the trip flow's main canvas.
  hud = &scene.createObject("hud");
  gm->MainCanvus = hud->handle();
  followCam = &scene.createObject("followCam");
  followCam->addComponent<eng::FollowCamera>();
  fadeCam = &hidden(scene, "fadeCam");
  dialogue = &hidden(scene, "dialogue");
  label = &scene.createObject("label", dialogue).addComponent<eng::Text>();
  doorAnim = &scene.createObject("door").addComponent<eng::AnimationController>();
  fadeAnim = &scene.createObject("fadeOverlay").addComponent<eng::AnimationController>();

  bus = &scene.createObject("bus");
  bus->setTag("Player");
  // Well short of firstStop: that box reaches 10 either way along z, and the bus covers -206 to
  // -194, so no stop is touched at the start.
  bus->transform().setPosition({0.f, 0.f, -200.f});
  body = &bus->addComponent<eng::Rigidbody>(12000.f);
  // The scene has no road surface, so with gravity on the bus would drop.
  body->setUseGravity(false);
  bus->addComponent<eng::BoxCollider>(glm::vec3(2.5f, 3.f, 12.f), glm::vec3(0.f, 1.5f, 0.f));
  vehicle = &bus->addComponent<eng::VehicleController>();
  for (int i = 0; i < 5; ++i) {
    wayPoints.push_back(scene.createObject("wayPoint", bus).handle());
    seats.push_back(scene.createObject("seat", bus).handle());
  }
  pc = &bus->addComponent<game::PlayerController>();
  pc->wayPointsList = wayPoints;
  pc->SeatPositsion = seats;
  pc->animFadeCam = fadeAnim;
  pc->doorOpenAnim = doorAnim;
  pc->gamePlayCanvas = hud->handle();
  pc->followCam = followCam->handle();
  pc->fadeCam = fadeCam->handle();
  // Two fields with nearly the same name hold different objects: gamePlayCanvas is the driving
  // HUD, gamePlayCanvus the parent of the trip panels.
  pc->gamePlayCanvus = ui.handle();
  pc->_DialoguePanel = dialogue->handle();

  if (options.driver) {
    buttonCanvus = &scene.createObject("buttonCanvus");
    driverPoint = &scene.createObject("driverPoint");
    driverPoint->setTag(game::Driver::kDriverPointTag);
    driverPoint->transform().setPosition({-50.f, 0.f, -200.f});
    driverPoint->addComponent<eng::BoxCollider>(glm::vec3(2.f), glm::vec3(0.f), true);
    seatedDriver = &hidden(scene, "seatedDriver", driverPoint);

    driverObject = &scene.createObject("walkingDriver");
    // The walker starts 10 from the driver point, whose box reaches only 1 from its centre, so the
    // two do not touch until the walker is moved.
    driverObject->transform().setPosition({-60.f, 0.f, -200.f});
    driverObject->addComponent<eng::Rigidbody>(80.f, true);
    driverObject->addComponent<eng::BoxCollider>(glm::vec3(0.6f, 1.8f, 0.6f));
    driverAnim = &driverObject->addComponent<eng::AnimationController>();
    driver = &driverObject->addComponent<game::Driver>();
    driver->driverAnim = driverAnim;
    driver->camFade = fadeAnim;
    driver->buttonCanvus = buttonCanvus->handle();
  }
}

void BusScene::place(glm::vec3 position, float heading, glm::vec3 velocity) {
  bus->transform().setPosition(position);
  bus->transform().setEulerAngles({0.f, heading, 0.f});
  body->setVelocity(velocity);
}

// The distance runs along the stop's forward direction, so a negative one puts the bus behind the
// stop. The heading is absolute, not relative to the stop: to line up with finalStop, pass 90.
void BusScene::placeAt(const Stop& stop, float distance, float heading, glm::vec3 velocity) {
  const eng::Transform& t = stop.object->transform();
  place(t.position() + t.forward() * distance, heading, velocity);
}

void BusScene::chooseRoute() {
  write("CurrentLevel", 1);
  write("SelectedPath", 1);
  // As the route list does: the countdown gets the route's time (a countdown of 0 fails the
  // trip as soon as it runs).
  if (game::Timer* countdown = gm->countdown()) countdown->gameTime = countdown->RemainingTime = kRouteTime;
}

bool BusScene::playerHasControls() const {
  return followCam->activeSelf() && !fadeCam->activeSelf() && hud->activeSelf() && !body->isKinematic() &&
         vehicle->enabled() && !pc->iSCutScene;
}

// Not the negation of playerHasControls: each needs all six conditions, so a half-finished switch,
// such as the HUD back on while the body is still kinematic, makes both false. Test for the state
// expected, not for the absence of the other.
bool BusScene::inCutScene() const {
  return !followCam->activeSelf() && fadeCam->activeSelf() && !hud->activeSelf() && body->isKinematic() &&
         !vehicle->enabled() && pc->iSCutScene;
}

}  // namespace bus_test
