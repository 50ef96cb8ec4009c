/*
 * Assembles a small playable game in code: the game's own components, wired to plain panels,
 * buttons and stops on the small test world. The constructor installs the engine services, writes
 * the saved values, registers three scene builders and loads Startup, which holds just a LoadMenu
 * component. buildMenu and buildGamePlay make their scenes when these are loaded, each creating
 * its main controllers early and filling their public fields as panels, stops and buses come into
 * being. Buttons reach the controllers through handles, while many fields hold plain pointers to
 * objects of the same scene.
 */
#include "mini_game.h"

#include <map>
#include <memory>

#include "bus/comfort_bar.h"
#include "bus/player_controller.h"
#include "frontend/level_selection.h"
#include "frontend/menu_manager.h"
#include "frontend/store_manager.h"
#include "passengers/bus_stop.h"
#include "passengers/passenger_random.h"
#include "platform/ads/ad_sdk.h"
#include "platform/anim/animation_controller.h"
#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_services.h"
#include "platform/vehicle/city_bus.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "small_world.h"
#include "state/ad_service.h"
#include "state/route_catalogue.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"
#include "trip/load_menu.h"
#include "trip/timer.h"

namespace autopilot_test {

namespace {

using eng::Handle;
using eng::RectLayout;

RectLayout at(float x, float y, float w, float h) { return RectLayout::box({0.f, 0.f}, {x, y}, {w, h}); }

// A full-size screen whose starting visibility is set here. Of the screens built below only
// MenuPanel starts shown, so a new scene does not open with several screens on top of each other.
eng::SceneObject& screenPanel(eng::SceneObject& parent, const char* name, bool shown) {
  eng::SceneObject& s = eng::ui::panel(parent, name, RectLayout::stretch()).object();
  s.setActive(shown);
  return s;
}

eng::Button& button(eng::SceneObject& parent, const std::string& name, const RectLayout& layout, const std::string& label,
                    std::function<void()> onClick) {
  return eng::ui::button(parent, name, layout, label, std::move(onClick));
}

// A hidden message box with an empty text child. The panel lets taps through because it can lie
// over buttons: it spans x 340 to 940, and the store's Buy button begins at 880.
Handle<eng::SceneObject> messagePanel(eng::SceneObject& parent, const char* name) {
  eng::SceneObject& m = eng::ui::panel(parent, name, at(340, 20, 600, 80)).object();
  m.getComponent<eng::Panel>()->setRaycastTarget(false);
  eng::ui::text(m, "Message", RectLayout::stretch(), "");
  m.setActive(false);
  return m.handle();
}

eng::Text& label(eng::SceneObject& parent, const char* name, float y) {
  return eng::ui::text(parent, name, at(400, y, 480, 40), "");
}

// Binds a component's method and its arguments into a click handler. It keeps a handle instead of
// the reference, so a click after the component is gone does nothing. The arguments are copied
// into the handler, and as A is deduced from both the method and the values, their types must
// match exactly: onClickLevel takes an int and gets the int c.
template <class C, class... A>
std::function<void()> call(C& component, void (C::*op)(A...), A... args) {
  return [h = Handle<C>(&component), op, args...] {
    if (C* c = h.get()) (c->*op)(args...);
  };
}

glm::quat headingRotation(float heading) { return eng::Transform::quatFromEuler({0.f, heading, 0.f}); }

// Children given local positions under the returned object turn with its heading, which is how a
// stop's layout follows the direction the stop faces.
eng::SceneObject& place(eng::Scene& scene, const char* name, const content::Place& p) {
  eng::SceneObject& o = scene.createObject(name);
  o.transform().setPosition(p.position);
  o.transform().setRotation(headingRotation(p.heading));
  return o;
}

void solid(eng::Scene& scene, const content::Box& box, const char* name) {
  eng::SceneObject& o = scene.createObject(name);
  o.transform().setPosition(box.center);
  o.transform().setRotation(headingRotation(box.heading));
  o.addComponent<eng::BoxCollider>(box.size);
}

}  // namespace

MiniGame::MiniGame(MiniGameOptions options) : options_(std::move(options)) {
  // AdService is reached through a static instance that can outlast one game in the same process,
  // so it is dropped before the scenes build a new one and again in the destructor.
  game::AdService::resetInstance();
  game::seedPassengerRandom(7);
  auto& app = engine.emplaceService<eng::Application>(engine.log());
  // Reports success without opening anything, so a link tapped in a test stays inside it.
  app.setUrlOpener([](const std::string&) { return true; });
  engine.emplaceService<eng::Settings>();
  engine.emplaceService<eng::Input>();
  engine.emplaceService<eng::AudioSystem>();
  engine.emplaceService<eng::PhysicsWorld>(engine);
  eng::installUiServices(engine);
  eng::LocalAdSettings adSettings;
  adSettings.loadDelaySeconds = 0.1;
  adSettings.interstitialSeconds = 30.0;  // long enough that only a tap closes it in time
  auto network = std::make_unique<eng::LocalAdNetwork>(adSettings);
  // The raw pointer is taken before the network is moved into AdSystem, as the unique_ptr is empty
  // afterwards. ads does not own the network and is valid only as long as that service keeps it.
  ads = network.get();
  engine.emplaceService<eng::AdSystem>(std::move(network));
  // Saved values have to be in the store before Startup loads, so that the first scene's
  // components can already read them.
  for (const auto& [key, value] : options_.saved) engine.store().write(key, value);

  engine.registerScene("Startup", [](eng::Scene& scene) { scene.createObject("Loader").addComponent<game::LoadMenu>(); });
  // The builders run when their scene is loaded, not here. They capture this, so the MiniGame must
  // stay at the same address for as long as its engine can load scenes.
  engine.registerScene(game::kMainMenuScene, [this](eng::Scene& scene) { buildMenu(scene); });
  engine.registerScene(game::kGamePlayScene, [this](eng::Scene& scene) { buildGamePlay(scene); });
  engine.loadScene("Startup");
}

MiniGame::~MiniGame() { game::AdService::resetInstance(); }

const content::World& MiniGame::map() const { return smallWorld(); }

// The three controllers share one object and come before the widgets, because the buttons bind to
// them. MenuManager is given the screens themselves; StoreManager and LevelSelection are given the
// widgets of their own screen.
void MiniGame::buildMenu(eng::Scene& scene) {
  scene.createObject("Ads").addComponent<game::AdService>();
  eng::SceneObject& canvas = eng::ui::canvas(scene, "MenuCanvas");
  eng::SceneObject& controller = scene.createObject("MenuController");
  auto& menu = controller.addComponent<game::MenuManager>();
  auto& store = controller.addComponent<game::StoreManager>();
  auto& cities = controller.addComponent<game::LevelSelection>();

  eng::SceneObject& main = screenPanel(canvas, "MenuPanel", true);
  eng::SceneObject& storePanel = screenPanel(canvas, "StorePanel", false);
  eng::SceneObject& cityPanel = screenPanel(canvas, "LevelSelectionPanel", false);
  eng::SceneObject& settings = screenPanel(canvas, "SettingPanel", false);
  eng::SceneObject& quit = screenPanel(canvas, "QuitPanel", false);
  eng::SceneObject& loading = screenPanel(canvas, "LoadingPanel", false);
  eng::SceneObject& watch = screenPanel(canvas, "WatchVideo", false);
  menu.MenuPanel = main.handle();
  menu.StorePanel = storePanel.handle();
  menu.LevelSelectionPanel = cityPanel.handle();
  menu.SettingPanel = settings.handle();
  menu.QuitPanel = quit.handle();
  menu.LoadingPanel = loading.handle();
  menu.WatchVideo = watch.handle();
  menu.TotalCash1 = &eng::ui::text(main, "TotalCash1", at(900, 650, 300, 50), "");
  menu.Musicbtn = &eng::ui::image(settings, "Music", at(100, 100, 60, 60));
  menu.Soundbtn = &eng::ui::image(settings, "Sound", at(200, 100, 60, 60));
  menu.MusicSoundOnOff = {"music_on", "music_off", "sound_on", "sound_off"};
  // The showcase has to exist before the store's loop below, which makes the bus models its
  // children.
  menu.StoreElements = scene.createObject("Showcase").handle();
  menu.MenuElements = scene.createObject("Scenery").handle();
  eng::SceneObject& music = scene.createObject("Music");
  menu.backgroundMusic = &music.addComponent<eng::AudioSource>();
  button(main, "Play", at(60, 400, 400, 96), "PLAY", call(menu, &game::MenuManager::OnclickPlay));
  button(main, "Settings", at(60, 280, 340, 70), "SETTINGS", call(menu, &game::MenuManager::OnClickSetting));
  button(settings, "Close", at(60, 60, 200, 70), "CLOSE", call(menu, &game::MenuManager::ShowMenu));
  button(quit, "No", at(60, 60, 200, 70), "NO", call(menu, &game::MenuManager::OnClickNO));

  // The store: two buses, the second for sale.
  for (int i = 0; i < 2; ++i) {
    game::_StoreElementProperties e;
    e._Name = i == 0 ? "Metro" : "Express";
    e._Price = i == 0 ? 0.f : options_.secondBusPrice;
    eng::SceneObject& model = scene.createObject(e._Name, &*menu.StoreElements);
    model.setActive(i == 0);
    e._Element = model.handle();
    store.StoreElements.push_back(e);
  }
  store.Speed = &eng::ui::image(storePanel, "Speed", at(40, 200, 300, 20));
  store.Breaking = &eng::ui::image(storePanel, "Braking", at(40, 170, 300, 20));
  store.Handling = &eng::ui::image(storePanel, "Handling", at(40, 140, 300, 20));
  store.TotalCash = &eng::ui::text(storePanel, "Cash", at(900, 650, 300, 50), "");
  store._PriceText = &eng::ui::text(storePanel, "Price", at(900, 200, 200, 50), "");
  store.LockImage = &eng::ui::image(storePanel, "Lock", at(300, 600, 64, 64), "lock");
  store.LockImage->setRaycastTarget(false);
  store.BuyImage = "button_buy";
  store.NextImage = "button_go";
  store.btnBuy = &button(storePanel, "Buy", at(880, 40, 360, 84), "SELECT", call(store, &game::StoreManager::Buy));
  button(storePanel, "Previous", at(30, 300, 90, 140), "<", call(store, &game::StoreManager::Previous));
  button(storePanel, "Next", at(1160, 300, 90, 140), ">", call(store, &game::StoreManager::Next));
  button(storePanel, "Back", at(20, 640, 150, 64), "< BACK", call(store, &game::StoreManager::BackToMenu));
  store._DialoguePanel = messagePanel(storePanel, "StoreMessage");

  // The city selection.
  for (int c = 1; c <= 4; ++c) {
    // Cards are 270 wide and 300 apart, at x 40, 340, 640 and 940, which leaves 30 between
    // neighbours. The handler is given the city number from 1, while the marker added to
    // citySelector for city 1 has index 0.
    eng::Button& card = button(cityPanel, "City" + std::to_string(c), at(40.f + 300.f * static_cast<float>(c - 1), 250, 270, 300),
                               std::string(c == 1 ? "Madrid" : c == 2 ? "Berlin" : c == 3 ? "Vienna" : "Rome"),
                               call(cities, &game::LevelSelection::onClickLevel, c));
    eng::Image& marker = eng::ui::image(card.object(), "Selected", RectLayout::stretch(-6.f), "frame");
    // The marker lies over its card, so it must let taps through to the button underneath.
    marker.setRaycastTarget(false);
    marker.object().setActive(false);
    cities.citySelector.emplace_back(&marker);
  }
  button(cityPanel, "Back", at(40, 40, 220, 80), "< BACK", call(cities, &game::LevelSelection::onClickBack));
  button(cityPanel, "Next", at(940, 40, 300, 90), "DRIVE >", call(cities, &game::LevelSelection::OnClickNext));
  cities._DialoguePanel = messagePanel(cityPanel, "CityMessage");
}

// The build order follows the wiring: the controllers first, since buttons and stops point at
// them; the stops before the cities, whose routes look them up; the HUD before the buses, which
// keep handles to it. The map's kerbs are not laid here, unlike in DriveRig.
void MiniGame::buildGamePlay(eng::Scene& scene) {
  const content::World& world = smallWorld();

  // Ground: the roads, and level ground round them.
  for (const content::Box& tile : world.roadTiles()) solid(scene, tile, "Road");
  for (const content::Box& b : world.buildings) solid(scene, b, "Building");
  for (float x = -350.f; x <= 350.f; x += 175.f) {
    for (float z = -350.f; z <= 350.f; z += 175.f) solid(scene, {{x, -0.5f, z}, {175.f, 1.f, 175.f}, 0.f}, "Ground");
  }

  // The level controller and the trip flow.
  eng::SceneObject& levelObject = scene.createObject("LevelController");
  auto& level = levelObject.addComponent<game::GameController>();
  auto& countdown = levelObject.addComponent<game::Timer>();
  eng::SceneObject& ui = eng::ui::canvas(scene, "GameUI");
  auto& flow = ui.addComponent<game::GameManager>();
  // The same class as in the menu's city selection, here set up with route rows and the level
  // controller and without city cards.
  auto& routeList = ui.addComponent<game::LevelSelection>();
  flow.gameController = levelObject.handle();
  countdown.gameManager = &flow;
  routeList.gameController = &level;

  // The HUD: pause, countdown, comfort bar.
  eng::SceneObject& hud = eng::ui::group(ui, "DrivingHud", RectLayout::stretch());
  flow.MainCanvus = hud.handle();
  button(hud, "Pause", at(20, 640, 64, 64), "II", call(flow, &game::GameManager::OnClickPause));
  eng::SceneObject& clock = eng::ui::panel(hud, "Countdown", at(100, 640, 210, 64)).object();
  countdown.mins = &eng::ui::text(clock, "mins", at(0, 0, 100, 64), "00");
  countdown.secs = &eng::ui::text(clock, "secs", at(110, 0, 100, 64), "00");
  eng::SceneObject& dash = eng::ui::panel(hud, "Dashboard", at(430, 16, 420, 120)).object();
  eng::SceneObject& comfortRow = eng::ui::group(dash, "Comfort", at(14, 12, 392, 28));
  eng::SceneObject& track = eng::ui::panel(comfortRow, "Track", RectLayout::stretch()).object();
  eng::Image& fill = eng::ui::image(track, "Fill", RectLayout::stretch());
  fill.setType(eng::ImageType::Filled);
  fill.setRaycastTarget(false);
  dash.addComponent<game::ComfortBar>().passengerMode = &fill;

  // Panels.
  eng::SceneObject& routes = screenPanel(ui, "RouteSelectionPanel", false);
  eng::SceneObject& mid = screenPanel(ui, "MidStopPanel", false);
  eng::SceneObject& complete = screenPanel(ui, "LevelCompletePanel", false);
  eng::SceneObject& failed = screenPanel(ui, "LevelFailedPanel", false);
  eng::SceneObject& pause = screenPanel(ui, "PausePanel", false);
  eng::SceneObject& loading = screenPanel(ui, "LoadingPanel", false);
  flow.routeSelectionPanael = routes.handle();
  flow.midStopPanel = mid.handle();
  flow.levelCompletePanel = complete.handle();
  flow.levelFailedPanel = failed.handle();
  flow.PausePanel = pause.handle();
  flow.loadingPanel = loading.handle();
  flow.midcurrentCity = &label(mid, "midcurrentCity", 500);
  flow.midendCity = &label(mid, "midendCity", 450);
  flow.midcash = &label(mid, "midcash", 400);
  flow.midtotalRevenue = &label(mid, "midtotalRevenue", 350);
  button(mid, "OnClickContinue", at(500, 100, 280, 72), "CONTINUE", call(flow, &game::GameManager::OnClickContinue));
  flow.currentCity = &label(complete, "currentCity", 600);
  flow.endCity = &label(complete, "endCity", 550);
  flow.distanceTarvelled = &label(complete, "distanceTarvelled", 500);
  flow.cash = &label(complete, "cash", 450);
  flow.pessengerComfort = &label(complete, "pessengerComfort", 400);
  flow.timeBouns = &label(complete, "timeBouns", 350);
  flow.totalRevenue = &label(complete, "totalRevenue", 300);
  button(complete, "OnClickNext", at(200, 100, 260, 72), "NEXT TRIP", call(flow, &game::GameManager::OnClickNext));
  // The names OnClickRestart and OnClickHome recur in the completion, failure and pause panels, so
  // a search by name has to begin at the panel and not at the canvas to find the intended one.
  button(complete, "OnClickRestart", at(500, 100, 260, 72), "RESTART", call(flow, &game::GameManager::OnClickRestart));
  button(complete, "OnClickHome", at(800, 100, 260, 72), "MENU", call(flow, &game::GameManager::OnClickHome));
  flow.failedCurrentCity = &label(failed, "failedCurrentCity", 500);
  flow.failedEndCity = &label(failed, "failedEndCity", 450);
  button(failed, "OnClickRestart", at(300, 100, 260, 72), "TRY AGAIN", call(flow, &game::GameManager::OnClickRestart));
  button(failed, "OnClickHome", at(700, 100, 260, 72), "MENU", call(flow, &game::GameManager::OnClickHome));
  button(pause, "OnClickResume", at(450, 450, 380, 70), "RESUME", call(flow, &game::GameManager::OnClickResume));
  button(pause, "OnClickRestart", at(450, 360, 380, 70), "RESTART", call(flow, &game::GameManager::OnClickRestart));
  button(pause, "OnClickHome", at(450, 270, 380, 70), "MAIN MENU", call(flow, &game::GameManager::OnClickHome));
  routeList.imageSelect = "button_go";
  routeList.imageBuy = "button_buy";
  for (int r = 0; r < 2; ++r) {
    // Rows are 112 high and 130 apart: y is 500 for Route1 and 370 for Route2. Object names and
    // OnClickUnlockRoute count from 1; routes, routeDetail and routePrices count from 0, and
    // routePrices needs an entry for each of the two rows.
    eng::SceneObject& row = eng::ui::panel(routes, "Route" + std::to_string(r + 1), at(360, 500.f - 130.f * static_cast<float>(r), 800, 112)).object();
    game::RoutesSelection labels;
    labels.currentStation = &eng::ui::text(row, "currentStation", at(20, 60, 180, 44), "");
    labels.nextStation = &eng::ui::text(row, "nextStation", at(240, 60, 200, 44), "");
    labels.distance = &eng::ui::text(row, "distance", at(20, 8, 150, 40), "");
    labels.time = &eng::ui::text(row, "time", at(170, 8, 280, 40), "");
    routeList.routes.push_back(labels);
    eng::Button& select = button(row, "Select", at(520, 18, 260, 76), "DRIVE", call(routeList, &game::LevelSelection::OnClickUnlockRoute, r + 1));
    eng::Image& lock = eng::ui::image(row, "Lock", at(460, 30, 52, 52), "lock");
    lock.setRaycastTarget(false);
    routeList.routeDetail.push_back({&select, options_.routePrices[static_cast<std::size_t>(r)], &lock});
  }
  routeList._DialoguePanel = messagePanel(routes, "RouteMessage");

  // Stops, built from the map: trigger volume and children as the layouts give them.
  std::map<std::string, eng::SceneObject*> stops;
  eng::SceneObject& templ = scene.createObject("PassengerTemplate");
  templ.setActive(false);
  for (const content::Stop& s : world.stops) {
    eng::SceneObject& o = place(scene, s.id.c_str(), s.place);
    o.setTag(std::string(content::tagName(s.tag)));
    const content::StopLayout& layout = world.layoutOf(s);
    o.addComponent<eng::BoxCollider>(layout.trigger.size, layout.trigger.center, true);
    for (const content::StopChild& c : layout.children) {
      eng::SceneObject& child = scene.createObject(c.name, &o);
      child.transform().setLocalPosition(c.position);
    }
    auto& busStop = o.addComponent<game::BusStop>();
    busStop.gameController = &level;
    // Mid stops get their passengers and way points here, the points at local x 4, 5 and 6. A
    // city's first stop gets its passengers in the city loop further down, once the shared group
    // exists.
    if (s.tag == content::StopTag::Mid) {
      busStop.PessengerArr = {templ.handle()};
      for (int i = 0; i < 3; ++i) {
        eng::SceneObject& w = scene.createObject("MidWayPoint", &o);
        w.transform().setLocalPosition({4.f + static_cast<float>(i), 0.15f, 0.f});
        busStop.newWayPoints.push_back(w.handle());
      }
    }
    // Stops start inactive, so their triggers are out of play until a stop is switched on.
    o.setActive(false);
    stops[s.id] = &o;
  }

  // The waiting passengers, shared by the cities' first stops.
  eng::SceneObject& group = scene.createObject("Pessengers");
  // The places and the passengers use the same first three waitingPlaces, so each passenger starts
  // on one. The positions are local to the group, so moving the group moves the whole set.
  for (int i = 0; i < 3; ++i) {
    eng::SceneObject& p = scene.createObject("WaitingPlace", &group);
    p.transform().setLocalPosition(world.waitingPlaces[static_cast<std::size_t>(i)].position);
  }
  std::vector<Handle<eng::SceneObject>> standing;
  for (int i = 0; i < 3; ++i) {
    eng::SceneObject& p = scene.createObject("Passenger", &group);
    p.transform().setLocalPosition(world.waitingPlaces[static_cast<std::size_t>(i)].position);
    standing.push_back(p.handle());
  }
  level._Pessengers = group.handle();

  // Per city: first stop, start places; catalogue: two routes (the second locked).
  const char* names[4] = {"Madrid", "Berlin", "Vienna", "Rome"};
  // One push to each list per turn keeps index c on the same city in pessengerPickPoints, the
  // three start lists and cities.
  for (int c = 0; c < 4; ++c) {
    const content::CityPlaces& cp = world.cities[static_cast<std::size_t>(c)];
    eng::SceneObject* first = stops[world.stops[static_cast<std::size_t>(cp.pessengerPickPoint)].id];
    auto* busStop = first->getComponent<game::BusStop>();
    // The cities share one group and one list of passengers: only handles are copied, no new
    // objects are made.
    busStop->pessengerParent = group.handle();
    busStop->PessengerArr = standing;
    level.pessengerPickPoints.push_back(first->handle());
    level.busStartSpwan.push_back(place(scene, "BusStart", cp.busStartSpwan).handle());
    level.driverSpwan.push_back(place(scene, "DriverStart", cp.driverSpwan).handle());
    level.pessengersSpwan.push_back(place(scene, "PassengersStart", cp.pessengersSpwan).handle());

    game::City city;
    city.startingCityName = names[c];
    // Madrid's trip goes north to Berlin; every other city's comes south to Madrid.
    const bool north = c == 0;
    for (int r = 0; r < 2; ++r) {
      game::CityPaths route;
      route.endCityName = north ? "Berlin" : "Madrid";
      route.gameTime = options_.routeSeconds;
      route.gameShowTime = options_.routeSeconds + 60.f;
      route.pathDistane = 1;
      // Fares of 300 and 360 split into whole thirds, 100 and 120, so the fees of the two mid
      // stops and the completion add up to the full fare. Cash is the only value here that differs
      // between a city's two routes.
      route.cash = 300 + 60 * r;
      // The world must contain stops with the ids used here and below. operator[] gives a null
      // pointer for an unknown id, and the arrow would then go through it.
      route.midStop1 = stops[north ? "mid_a" : "mid_c"]->handle();
      route.midStop2 = stops[north ? "mid_b" : "mid_d"]->handle();
      route.pessengerDropPoint = stops[north ? "berlin_end" : "madrid_end"]->handle();
      city.cityPath.push_back(route);
      // One empty, inactive RoutePoints object per route keeps pathPointsObject in step with
      // cityPath.
      city.pathPointsObject.push_back(scene.createObject("RoutePoints").handle());
      city.pathPointsObject.back()->setActive(false);
    }
    level.cities.push_back(city);
  }

  // Two buses, as in the store.
  eng::SceneObject& followCam = scene.createObject("FollowCamera");
  followCam.addComponent<eng::FollowCamera>();
  eng::SceneObject& fadeCam = scene.createObject("CutSceneCamera");
  fadeCam.setActive(false);
  auto& fadeAnim = scene.createObject("Fade").addComponent<eng::AnimationController>();
  const Handle<eng::SceneObject> dialogue = messagePanel(hud, "BusDialogue");
  for (int b = 0; b < 2; ++b) {
    eng::SceneObject& bus = scene.createObject("Bus" + std::to_string(b));
    bus.setTag("Player");
    eng::VehicleSettings settings;
    settings.maxSteerAngle = 35.f;
    settings.topSpeedKmh = b == 0 ? 65.f : 80.f;
    eng::equipCityBus(bus, settings);
    auto& pc = bus.addComponent<game::PlayerController>();
    for (int i = 0; i < 5; ++i) {
      pc.wayPointsList.push_back(scene.createObject("wayPoint", &bus).handle());
      pc.SeatPositsion.push_back(scene.createObject("seat", &bus).handle());
    }
    // A sixth seat: the loop adds five way points and five seats.
    pc.SeatPositsion.push_back(scene.createObject("seat", &bus).handle());
    // The fade, the two cameras and the dialogue are shared by both buses; the door, the way
    // points and the seats are made for each.
    pc.animFadeCam = &fadeAnim;
    pc.doorOpenAnim = &scene.createObject("Door", &bus).addComponent<eng::AnimationController>();
    pc.gamePlayCanvas = hud.handle();
    pc.followCam = followCam.handle();
    pc.fadeCam = fadeCam.handle();
    // gamePlayCanvas and gamePlayCanvus are different fields: the first takes DrivingHud, the
    // second the whole GameUI canvas that contains it, panels included.
    pc.gamePlayCanvus = ui.handle();
    pc._DialoguePanel = dialogue;
    // Both buses carry the Player tag and start inactive, so neither is in play until one is
    // switched on. Their index in level.bus follows the loop: 0 has the top speed of 65 km/h, 1
    // that of 80.
    bus.setActive(false);
    level.bus.push_back(bus.handle());
  }
}

}  // namespace autopilot_test
