// The menu and gameplay scenes as built from the shipped data: every reference a component
// needs is set, every button does something and can be tapped when its screen is up, and the
// data's faults stop the game with the file's message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "bus/cabin_input.h"
#include "bus/comfort_bar.h"
#include "bus/driver.h"
#include "bus/front_trigger.h"
#include "bus/gear_selector.h"
#include "bus/mobile_control.h"
#include "bus/player_controller.h"
#include "bus/wheel_rotation.h"
#include "frontend/level_selection.h"
#include "frontend/menu_manager.h"
#include "frontend/store_manager.h"
#include "frontend/um_envirement_manager.h"
#include "game_rig.h"
#include "hud/audio_controller.h"
#include "hud/make_map_object.h"
#include "hud/mini_map.h"
#include "hud/mini_map_controller.h"
#include "passengers/bus_stop.h"
#include "platform/path/path_follower.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_assets.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_screen.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/menu_scene.h"
#include "state/ad_service.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"
#include "trip/load_menu.h"
#include "trip/timer.h"

namespace content::test {
namespace {

/// Collects the names of references that are not set, as "Component on 'Object': field".
class Missing {
 public:
  // A gap is recorded instead of failing at once, so one run lists them together. The template
  // takes whatever converts to bool, which covers the components' handles, raw pointers and the
  // results of texture lookups.
  template <class H>
  void need(const eng::Component& c, const H& handle, const std::string& field) {
    if (!handle) list_.push_back(describe(c) + ": " + field);
  }
  // A std::string does not convert to bool, so texts need a check of their own; an empty one
  // counts as not set.
  void needText(const eng::Component& c, const std::string& value, const std::string& field) {
    if (value.empty()) list_.push_back(describe(c) + ": " + field);
  }
  void needCount(const eng::Component& c, std::size_t have, std::size_t want, const std::string& field) {
    // Only a shortage is reported. With 4 wanted, 3 entries give "holds 3, needs 4" while 5 pass
    // without a word.
    if (have < want) list_.push_back(describe(c) + ": " + field + " holds " + std::to_string(have) + ", needs " + std::to_string(want));
  }
  template <class List>
  void needAll(const eng::Component& c, const List& list, std::size_t want, const std::string& field) {
    needCount(c, list.size(), want, field);
    // The loop runs over the entries that exist, not over the wanted count, so a short list is
    // never read past its end. Three entries with the second one empty and 4 wanted give two
    // lines: one for the count and one for field[1].
    for (std::size_t i = 0; i < list.size(); ++i) need(c, list[i], field + "[" + std::to_string(i) + "]");
  }
  const std::vector<std::string>& list() const { return list_; }

 private:
  static std::string describe(const eng::Component& c) {
    // For a polymorphic class typeid gives the object's real type, not the base type. The spelling
    // of name() is left to the compiler, so it serves for messages and should not be compared.
    std::string type = typeid(c).name();
    return type + " on '" + c.object().name() + "'";
  }
  std::vector<std::string> list_;
};

template <class T>
std::vector<T*> all(GameRig& rig) {
  // The true asks for inactive objects too. Without it the hidden panels and the buses that were
  // not chosen would go unchecked, and the counts against the data would come out short.
  return rig.scene().findObjectsOfType<T>(true);
}

std::string joined(const std::vector<std::string>& lines) {
  std::ostringstream out;
  // Each entry brings its own line break and indent, so the list starts below the assertion's text
  // and an empty list gives an empty string.
  for (const auto& l : lines) out << "\n  " << l;
  return out.str();
}

TEST(MenuScene, EveryReferenceIsSet) {
  GameRig rig;
  rig.load(game::kMainMenuScene);
  const Content& data = *shippedContent();
  auto& assets = rig.engine.service<eng::RenderAssets>();
  Missing m;
  // A loop over no components passes silently, so the count is asserted first. It must be exactly
  // one, as a second manager would also answer the buttons.
  ASSERT_EQ(all<game::MenuManager>(rig).size(), 1u);
  for (auto* c : all<game::MenuManager>(rig)) {
    m.need(*c, c->MenuPanel, "MenuPanel");
    m.need(*c, c->LevelSelectionPanel, "LevelSelectionPanel");
    m.need(*c, c->QuitPanel, "QuitPanel");
    m.need(*c, c->LoadingPanel, "LoadingPanel");
    m.need(*c, c->StorePanel, "StorePanel");
    m.need(*c, c->SettingPanel, "SettingPanel");
    m.need(*c, c->WatchVideo, "WatchVideo");
    m.need(*c, c->TotalCash1, "TotalCash1");
    m.need(*c, c->Musicbtn, "Musicbtn");
    m.need(*c, c->Soundbtn, "Soundbtn");
    m.need(*c, c->StoreElements, "StoreElements");
    m.need(*c, c->MenuElements, "MenuElements");
    m.need(*c, c->backgroundMusic, "backgroundMusic");
    // Images are held as names, not handles, so each name is looked up among the loaded textures.
    // The name goes into the message because the field alone would not tell which entry is wrong.
    for (const auto& sprite : c->MusicSoundOnOff) m.need(*c, assets.texture(sprite), "MusicSoundOnOff '" + sprite + "'");
    // The other two sit on the same object, as they reach it as their own object's component.
    EXPECT_NE(c->object().getComponent<game::StoreManager>(), nullptr);
    EXPECT_NE(c->object().getComponent<game::LevelSelection>(), nullptr);
  }
  for (auto* c : all<game::StoreManager>(rig)) {
    m.need(*c, c->Speed, "Speed");
    m.need(*c, c->Breaking, "Breaking");
    m.need(*c, c->Handling, "Handling");
    m.need(*c, c->TotalCash, "TotalCash");
    m.need(*c, c->_PriceText, "_PriceText");
    m.need(*c, c->btnBuy, "btnBuy");
    m.need(*c, c->LockImage, "LockImage");
    m.need(*c, assets.texture(c->BuyImage), "BuyImage");
    m.need(*c, assets.texture(c->NextImage), "NextImage");
    m.need(*c, c->_DialoguePanel, "_DialoguePanel");
    m.needCount(*c, c->StoreElements.size(), data.store.store.size(), "StoreElements");
    for (std::size_t i = 0; i < c->StoreElements.size(); ++i) {
      m.need(*c, c->StoreElements[i]._Element, "StoreElements[" + std::to_string(i) + "]._Element");
      // Element i of the scene stands for entry i of the store data, so names and prices are
      // compared by position; a changed order fails even when the same buses are there.
      EXPECT_EQ(c->StoreElements[i]._Name, data.store.store[i].name);
      EXPECT_EQ(c->StoreElements[i]._Price, data.store.store[i].price);
    }
  }
  for (auto* c : all<game::LevelSelection>(rig)) {
    m.need(*c, c->_DialoguePanel, "_DialoguePanel");
    // The same component serves both scenes with different parts filled in: here the four city
    // buttons and no route rows, in the gameplay scene the rows and their details.
    m.needAll(*c, c->citySelector, 4, "citySelector");
    EXPECT_TRUE(c->routes.empty()) << "the menu's city selection has no route rows";
  }
  for (auto* c : all<game::AdService>(rig)) {
    m.needText(*c, c->BannerAnd, "BannerAnd");
    m.needText(*c, c->GecisAnd, "GecisAnd");
    m.needText(*c, c->VideoAnd, "VideoAnd");
  }
  EXPECT_EQ(all<game::AdService>(rig).size(), 1u);
  // Until this line the gaps have only been collected; this is where they make the test fail, all
  // in one message.
  EXPECT_TRUE(m.list().empty()) << joined(m.list());
}

TEST(MenuScene, ShowroomHoldsOneModelPerStoreBusWithOnlyTheFirstShown) {
  GameRig rig;
  rig.load(game::kMainMenuScene);
  auto* store = all<game::StoreManager>(rig).front();
  eng::SceneObject* showroom = rig.object(menu::kShowroom);
  ASSERT_NE(showroom, nullptr);
  for (std::size_t i = 0; i < store->StoreElements.size(); ++i) {
    const eng::SceneObject& model = *store->StoreElements[i]._Element;
    EXPECT_TRUE(model.transform().isChildOf(showroom->transform())) << i;
    // The index is compared inside the loop, so this checks both halves at once: model 0 is shown
    // and each later one is hidden.
    EXPECT_EQ(model.activeSelf(), i == 0) << i;
  }
}

TEST(GamePlayScene, EveryReferenceIsSet) {
  // The second city and the second bus are chosen, so the wiring is checked with something other
  // than the first entry of each list.
  GameRig rig({{"CurrentLevel", 2}, {"SelectedPlayer", 1}});
  rig.load(game::kGamePlayScene);
  const Content& data = *shippedContent();
  // The number of buses comes from the data, so adding a bus there raises what is expected here
  // without a change to the test.
  const std::size_t buses = data.store.buses.size();
  Missing m;

  ASSERT_EQ(all<game::GameController>(rig).size(), 1u);
  game::GameController& gc = *all<game::GameController>(rig).front();
  m.need(gc, gc._Pessengers, "_Pessengers");
  m.need(gc, gc.driverObject(), "driver");
  m.needAll(gc, gc.bus, buses, "bus");
  m.needAll(gc, gc.pessengerPickPoints, 4, "pessengerPickPoints");
  m.needAll(gc, gc.busStartSpwan, 4, "busStartSpwan");
  m.needAll(gc, gc.driverSpwan, 4, "driverSpwan");
  m.needAll(gc, gc.pessengersSpwan, 4, "pessengersSpwan");
  m.needCount(gc, gc.cities.size(), 4, "cities");
  for (std::size_t c = 0; c < gc.cities.size(); ++c) {
    const game::City& city = gc.cities[c];
    const std::string at = "cities[" + std::to_string(c) + "]";
    // City c in the scene must be city c in the catalogue. The route values below are compared by
    // the same positions, so a wrong order shows up here first.
    EXPECT_EQ(city.startingCityName, data.catalogue.cities[c].startingCityName);
    m.needAll(gc, city.pathPointsObject, 4, at + ".pathPointsObject");
    m.needCount(gc, city.cityPath.size(), 4, at + ".cityPath");
    for (std::size_t r = 0; r < city.cityPath.size(); ++r) {
      const game::CityPaths& route = city.cityPath[r];
      const std::string rat = at + ".cityPath[" + std::to_string(r) + "]";
      m.need(gc, route.pathSprite, rat + ".pathSprite");
      m.need(gc, route.pessengerDropPoint, rat + ".pessengerDropPoint");
      m.need(gc, route.midStop1, rat + ".midStop1");
      m.need(gc, route.midStop2, rat + ".midStop2");
      // Unlike the fixed counts of 4, the number of distance points belongs to each route, so it
      // is taken from that route's entry in the catalogue.
      m.needAll(gc, route.distanceWaypoints, data.catalogue.cities[c].cityPath[r].distanceWaypoints.size(),
                rat + ".distanceWaypoints");
      // The tags are more than labels: the loop over the bus stops further down uses them to
      // decide which references a stop needs.
      EXPECT_EQ(route.pessengerDropPoint->tag(), "Finish") << rat;
      EXPECT_EQ(route.midStop1->tag(), "Mid") << rat;
      EXPECT_EQ(route.gameTime, data.catalogue.cities[c].cityPath[r].gameTime) << rat;
      EXPECT_EQ(route.cash, data.catalogue.cities[c].cityPath[r].cash) << rat;
    }
  }
  for (auto* t : all<game::Timer>(rig)) {
    // The object's address is compared, not its name, so a second object with the same name would
    // not pass.
    EXPECT_EQ(&t->object(), &gc.object()) << "the countdown shares the level controller's object";
    m.need(*t, t->mins, "mins");
    m.need(*t, t->secs, "secs");
    m.need(*t, t->gameManager, "gameManager");
  }
  ASSERT_EQ(all<game::GameManager>(rig).size(), 1u);
  for (auto* f : all<game::GameManager>(rig)) {
    m.need(*f, f->PausePanel, "PausePanel");
    m.need(*f, f->midStopPanel, "midStopPanel");
    m.need(*f, f->levelCompletePanel, "levelCompletePanel");
    m.need(*f, f->levelFailedPanel, "levelFailedPanel");
    m.need(*f, f->loadingPanel, "loadingPanel");
    m.need(*f, f->routeSelectionPanael, "routeSelectionPanael");
    m.need(*f, f->gameController, "gameController");
    m.need(*f, f->MainCanvus, "MainCanvus");
    m.need(*f, f->busHorn, "busHorn");
    // Each pair holds the address of a label handle and its name for the message. The first one is
    // written out as std::pair and fixes the element type for the others, which are given in
    // braces only; a new label has to be of the same handle type.
    for (const auto& [label, name] : {std::pair{&f->midcurrentCity, "midcurrentCity"}, {&f->midendCity, "midendCity"},
                                      {&f->midcash, "midcash"}, {&f->midtotalRevenue, "midtotalRevenue"},
                                      {&f->currentCity, "currentCity"}, {&f->endCity, "endCity"},
                                      {&f->distanceTarvelled, "distanceTarvelled"}, {&f->cash, "cash"},
                                      {&f->pessengerComfort, "pessengerComfort"}, {&f->timeBouns, "timeBouns"},
                                      {&f->totalRevenue, "totalRevenue"}, {&f->failedCurrentCity, "failedCurrentCity"},
                                      {&f->failedEndCity, "failedEndCity"}}) {
      m.need(*f, *label, name);
    }
    auto* list = f->object().getComponent<game::LevelSelection>();
    ASSERT_NE(list, nullptr) << "the route list shares the UI root with the trip flow";
    m.need(*list, list->_DialoguePanel, "_DialoguePanel");
    m.need(*list, list->showImage, "showImage");
    m.need(*list, list->gameController, "gameController");
    m.needCount(*list, list->titleImages.size(), 4, "titleImages");
    m.needCount(*list, list->routes.size(), 4, "routes");
    for (const auto& row : list->routes) {
      m.need(*list, row.currentStation, "routes.currentStation");
      m.need(*list, row.nextStation, "routes.nextStation");
      m.need(*list, row.distance, "routes.distance");
      m.need(*list, row.time, "routes.time");
    }
    m.needCount(*list, list->routeDetail.size(), 4, "routeDetail");
    for (std::size_t i = 0; i < list->routeDetail.size(); ++i) {
      m.need(*list, list->routeDetail[i].BtnSelect, "routeDetail.BtnSelect");
      m.need(*list, list->routeDetail[i].LockImage, "routeDetail.LockImage");
      // Row i of the list takes price i from the store data, so the two must keep the same order.
      EXPECT_EQ(list->routeDetail[i].price, data.store.routePrices[i]);
    }
  }
  std::size_t players = 0;
  for (auto* pc : all<game::PlayerController>(rig)) {
    // The players are counted along the way and compared with the number of buses afterwards,
    // which shows that each bus of the data, chosen or not, carries its own controller.
    ++players;
    EXPECT_EQ(pc->object().tag(), "Player");
    EXPECT_NE(pc->object().getComponent<eng::VehicleController>(), nullptr);
    EXPECT_NE(pc->object().getComponent<eng::Rigidbody>(), nullptr);
    m.needAll(*pc, pc->wayPointsList, 5, "wayPointsList");
    // Six seats match the six passengers, three and three more, who board at a trip's first stop.
    m.needAll(*pc, pc->SeatPositsion, 6, "SeatPositsion");
    m.need(*pc, pc->animFadeCam, "animFadeCam");
    m.need(*pc, pc->doorOpenAnim, "doorOpenAnim");
    m.need(*pc, pc->gamePlayCanvas, "gamePlayCanvas");
    m.need(*pc, pc->followCam, "followCam");
    m.need(*pc, pc->fadeCam, "fadeCam");
    m.need(*pc, pc->gamePlayCanvus, "gamePlayCanvus");
    m.need(*pc, pc->_DialoguePanel, "_DialoguePanel");
    for (const auto& w : pc->wayPointsList) EXPECT_EQ(w->tag(), "wayPoint");
  }
  EXPECT_EQ(players, buses);
  for (auto* d : all<game::Driver>(rig)) {
    m.need(*d, d->driverAnim, "driverAnim");
    m.need(*d, d->camFade, "camFade");
    m.need(*d, d->buttonCanvus, "buttonCanvus");
  }
  EXPECT_EQ(all<game::Driver>(rig).size(), 1u);
  for (auto* s : all<game::BusStop>(rig)) {
    m.need(*s, s->gameController, "gameController");
    // At least three children are asked of each stop, whatever its tag.
    m.needCount(*s, static_cast<std::size_t>(s->object().transform().childCount()), 3, "children");
    // What a stop needs depends on its tag. A start needs three passengers and their parent, a mid
    // stop one passenger and three new way points, and a final stop no more than the shared
    // checks. The last branch insists on Finish, so a misspelt tag fails instead of slipping
    // through.
    if (s->object().tag() == "Start") {
      m.need(*s, s->pessengerParent, "pessengerParent");
      m.needAll(*s, s->PessengerArr, 3, "PessengerArr");
    } else if (s->object().tag() == "Mid") {
      m.needAll(*s, s->PessengerArr, 1, "PessengerArr");
      m.needAll(*s, s->newWayPoints, 3, "newWayPoints");
    } else {
      EXPECT_EQ(s->object().tag(), "Finish");
    }
  }
  EXPECT_EQ(all<game::BusStop>(rig).size(), data.world.stops.size());
  std::size_t traffic = 0;
  for (auto* f : all<game::FrontTrigger>(rig)) {
    ++traffic;
    const eng::SceneObject& car = f->object();
    EXPECT_EQ(car.tag(), "Traffic");
    auto* path = car.getComponent<eng::PathFollower>();
    ASSERT_NE(path, nullptr);
    // Two points are the least that make a stretch to drive along; a single point would give a car
    // nowhere to go.
    EXPECT_GE(path->points.size(), 2u);
    EXPECT_NE(car.getComponent<eng::Rigidbody>(), nullptr);
    EXPECT_EQ(car.getComponentsInChildren<game::WheelRotation>(true).size(), 4u) << car.name();
  }
  std::size_t planned = 0;
  // The vehicles are added up over the traffic loops of the world data: loops with 3 and 2
  // vehicles would call for 5 cars in the scene.
  for (const auto& loop : data.world.traffic) planned += loop.vehicles.size();
  EXPECT_EQ(traffic, planned);
  for (auto* g : all<game::GearSelector>(rig)) {
    m.need(*g, g->GearUpwards, "GearUpwards");
    m.need(*g, g->GearDownwards, "GearDownwards");
  }
  for (auto* c : all<game::MobileControl>(rig)) m.need(*c, c->hornButton, "hornButton");
  for (auto* c : all<game::ComfortBar>(rig)) m.need(*c, c->passengerMode, "passengerMode");
  for (auto* c : all<game::MiniMapController>(rig)) m.need(*c, c->mapCamera, "mapCamera");
  for (auto* c : all<game::MakeMapObject>(rig)) m.need(*c, c->iconImage, "iconImage");
  for (auto* c : all<game::AudioController>(rig)) {
    m.need(*c, c->BackGroundMusic, "BackGroundMusic");
    m.need(*c, c->StationBackground, "StationBackground");
  }
  for (auto* e : all<game::um_EnvirementManager>(rig)) {
    m.need(*e, e->Road, "Road");
    m.need(*e, e->RoadSides, "RoadSides");
    m.need(*e, e->SnowSkyBox, "SnowSkyBox");
  }
  // The loops above check nothing when a kind is absent, so the kinds expected once are counted
  // here. The kind's name is carried along to tell the failures apart.
  for (const auto& [kind, count] : {std::pair{"GearSelector", all<game::GearSelector>(rig).size()},
                                    {"MobileControl", all<game::MobileControl>(rig).size()},
                                    {"MiniMapController", all<game::MiniMapController>(rig).size()},
                                    {"MiniMap", all<game::MiniMap>(rig).size()},
                                    {"AudioController", all<game::AudioController>(rig).size()}}) {
    EXPECT_EQ(count, 1u) << kind;
  }
  EXPECT_EQ(all<game::um_EnvirementManager>(rig).size(), 2u) << "one theme per look";
  EXPECT_TRUE(m.list().empty()) << joined(m.list());
}

/// Every button's rectangle, and whether a tap at its centre reaches it.
bool tappable(GameRig& rig, eng::Button& b) {
  const eng::Rect r = eng::rectOf(b.object());
  // All the conditions must hold: the button has an area, its centre lies on the canvas, and the
  // screen's own hit search returns this very button. Comparing addresses catches another button
  // lying on top, since the search would then return that one.
  return r.width > 0.f && r.height > 0.f && eng::canvasRectOf(rig.engine).contains(r.center()) &&
         rig.engine.service<eng::UiSystem>().buttonAt(r.center()) == &b;
}

/// Shows one screen object at a time (with everything that hides it hidden) and checks that
/// each button on it can be tapped there.
void expectScreensTappable(GameRig& rig, const std::vector<eng::SceneObject*>& screens) {
  for (eng::SceneObject* s : screens) {
    // Each pass sets the state of every screen in the list, so the order they start in does not
    // matter. They are not restored: when the function returns, the last screen is the one left
    // active. The pointers are used unchecked and must not be null.
    for (eng::SceneObject* other : screens) other->setActive(other == s);
    for (eng::Button* b : s->getComponentsInChildren<eng::Button>()) {
      EXPECT_TRUE(tappable(rig, *b)) << "'" << b->object().name() << "' on '" << s->name() << "' cannot be tapped";
    }
  }
}

TEST(Buttons, EveryButtonOfBothScenesDoesSomething) {
  for (const char* name : {game::kMainMenuScene, game::kGamePlayScene}) {
    GameRig rig({{"CurrentLevel", 1}});
    rig.load(name);
    // Pedals, steering buttons and the wheel act while held: the driving input reads them.
    std::set<const eng::Button*> held;
    for (auto* in : all<eng::DrivingInput>(rig)) {
      // These buttons are read by the driving input and may have no listener, so they are gathered
      // in a set and accepted below on that ground.
      for (const auto* b : {in->throttleButton.get(), in->brakeButton.get(), in->leftButton.get(), in->rightButton.get()}) {
        EXPECT_NE(b, nullptr);
        held.insert(b);
      }
    }
    for (auto* in : all<game::CabinInput>(rig)) {
      EXPECT_NE(in->wheelButton.get(), nullptr);
      held.insert(in->wheelButton.get());
    }
    const auto buttons = all<eng::Button>(rig);
    // A scene with no buttons would pass the loop below without a single check, so more than 20
    // are required first.
    EXPECT_GT(buttons.size(), 20u) << name;
    for (eng::Button* b : buttons) {
      // A button passes if it has at least one listener or is one of the held controls; one with
      // neither would take a tap and do nothing.
      EXPECT_TRUE(b->listenerCount() > 0 || held.count(b)) << name << ": '" << b->object().name() << "' does nothing";
    }
  }
}

TEST(Buttons, EveryMenuButtonCanBeTappedOnItsPanel) {
  GameRig rig;
  rig.load(game::kMainMenuScene);
  auto* mm = all<game::MenuManager>(rig).front();
  // The panels are handed over together because each has to be hidden while another is tested; a
  // panel left active could take the taps meant for the one below it.
  expectScreensTappable(rig, {mm->MenuPanel.get(), mm->StorePanel.get(), mm->LevelSelectionPanel.get(),
                              mm->SettingPanel.get(), mm->QuitPanel.get(), mm->WatchVideo.get()});
}

TEST(Buttons, EveryDrivingAndPanelButtonCanBeTapped) {
  GameRig rig({{"CurrentLevel", 1}});
  rig.load(game::kGamePlayScene);
  auto* f = all<game::GameManager>(rig).front();
  // The driving screen with the steering wheel hidden (it takes the buttons' place).
  f->MainCanvus->setActive(true);
  expectScreensTappable(rig, {f->MainCanvus.get(), f->PausePanel.get(), f->midStopPanel.get(), f->levelCompletePanel.get(),
                              f->levelFailedPanel.get(), f->routeSelectionPanael.get()});
}

TEST(Registration, BadDataRegistersNothingAndNamesTheFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "citybus-bad-assets";
  // The folder's name is fixed, so whatever an interrupted run left behind is removed before the
  // files are copied in.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // All three files are copied in good form first, so the store file replaced below is the only
  // fault and the message has to name that one.
  for (const char* file : {kCatalogueFile, kStoreFile, kWorldFile}) {
    fs::copy_file(fs::path(CITYBUS_SOURCE_DIR "/assets") / file, dir / file);
  }
  // Opening the stream empties the copied file, and the temporary is destroyed at the end of this
  // statement, which writes and closes the file before registerScenes reads it. The text is valid
  // JSON with empty bus lists, so it is the content that must be refused, not the syntax.
  std::ofstream(dir / kStoreFile) << R"({"routePrices": [0, 500, 1200, 2000], "store": [], "buses": []})";
  eng::Engine engine;
  const auto problem = registerScenes(engine, dir);
  // The result is an optional message: it holds a text when the data is refused and is empty when
  // the scenes were registered. It is asserted here because the next line dereferences it.
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find(kStoreFile), std::string::npos) << *problem;
  // Registration is all or nothing: a fault in the store file keeps out all three scenes, although
  // the catalogue and the world file are in order.
  EXPECT_FALSE(engine.hasScene(game::kMainMenuScene));
  EXPECT_FALSE(engine.hasScene(game::kGamePlayScene));
  EXPECT_FALSE(engine.hasScene(kStartupScene));
  fs::remove_all(dir);

  // The counter-check uses a second engine, so nothing from the refused attempt can count towards
  // it. The shipped data must give no message and register all three scenes.
  eng::Engine good;
  EXPECT_FALSE(registerScenes(good, fs::path(CITYBUS_SOURCE_DIR "/assets")).has_value());
  EXPECT_TRUE(good.hasScene(game::kMainMenuScene) && good.hasScene(game::kGamePlayScene) && good.hasScene(kStartupScene));
}

}  // namespace
}  // namespace content::test
