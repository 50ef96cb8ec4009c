/*
 * Builds scenes in code for tests to act on. Services registers what the engine must offer, and
 * each rig's build() creates objects, copies their handles into the public fields of the game
 * components, and keeps the same handles as its own members. A test therefore acts through the
 * components and checks the result through the rig. The order is Services on the engine, then
 * changes to a rig's price or time arrays, then build(), which reads those arrays once.
 */
#pragma once
// Small scenes for the front-end tests: a menu scene with the menu controller object
// (MenuManager, StoreManager, LevelSelection) and its panels, and a gameplay scene with the
// level controller and the UI root that carries the route list.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "frontend/level_selection.h"
#include "frontend/menu_manager.h"
#include "frontend/store_manager.h"
#include "platform/ads/ad_sdk.h"
#include "platform/ads/local_ad_network.h"
#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_builder.h"
#include "state/ad_service.h"
#include "state/route_catalogue.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"
#include "trip/timer.h"

namespace frontend_test {

using eng::Handle;

// One step of a 60 Hz frame, in seconds; pressBack advances the engine by exactly this much.
inline constexpr double kFrame = 1.0 / 60.0;
// The .example domain is reserved, so neither of these two addresses can reach a real store page.
inline constexpr const char* kGamePageSetting = "https://store.example/app/citybus";
inline constexpr const char* kDeveloperPageSetting = "https://store.example/dev/maker";

/// The services the menu and gameplay scenes reach, with ads that load at once.
struct Services {
  // Registers each service and keeps a plain pointer to it, so a test can reach the object the
  // game code uses.
  explicit Services(eng::Engine& e) {
    app = &e.emplaceService<eng::Application>(e.log());
    // Replaces the opener with one that does nothing but report success, so a test run opens no
    // browser.
    app->setUrlOpener([](const std::string&) { return true; });
    settings = &e.emplaceService<eng::Settings>();
    input = &e.emplaceService<eng::Input>();
    audio = &e.emplaceService<eng::AudioSystem>();
    eng::LocalAdSettings adSettings;
    // Without a delay there is no loading time to wait out before a test can expect an advert.
    adSettings.loadDelaySeconds = 0.0;
    auto network = std::make_unique<eng::LocalAdNetwork>(adSettings);
    // The pointer has to be taken here: the move below hands the network to the ad system and
    // leaves the unique_ptr null.
    ads = network.get();
    e.emplaceService<eng::AdSystem>(std::move(network));
  }
  // These pointers own nothing and must not be used once the engine's services are gone.
  eng::Application* app = nullptr;
  eng::Settings* settings = nullptr;
  eng::Input* input = nullptr;
  eng::AudioSystem* audio = nullptr;
  eng::LocalAdNetwork* ads = nullptr;
};

/// Puts the one ad wrapper into `scene` (it survives scene loads and loads its ads), with no
/// frequency cap, so that every call site that asks for an interstitial is seen asking.
inline void addAdObject(eng::Scene& scene) {
  scene.createObject("Ads").addComponent<game::AdService>().interstitialMinMinutes = 0.f;
}

/// A message panel with one text label below it, hidden.
inline Handle<eng::SceneObject> messagePanel(eng::SceneObject& parent, const std::string& name) {
  // The label starts empty and the panel hidden, so a visible panel or a text found later was put
  // there by the code under test. Only the panel's handle is returned; the label has to be reached
  // through it.
  eng::Panel& panel = eng::ui::panel(parent, name);
  eng::ui::text(panel.object(), "Message", {}, "");
  panel.object().setActive(false);
  return panel.object().handle();
}

/// The menu scene. Bus prices are set before build; the records keep their order.
struct MenuRig {
  // The length decides how many buses exist: index i gives object "Bus" + i, its entry in models,
  // and the store record with the same price. The default makes bus 0 free and the other two cost
  // 500 and 1000.
  std::vector<float> prices{0.f, 500.f, 1000.f};

  // The handles from here down are filled by build() and refer to nothing before it.
  Handle<game::MenuManager> menu;
  Handle<game::StoreManager> shop;
  Handle<game::LevelSelection> cities;

  Handle<eng::SceneObject> menuPanel, levelPanel, quitPanel, loadingPanel, storePanel, settingPanel, watchPanel;
  Handle<eng::SceneObject> showcase, scenery, storeMessage, cityMessage;
  Handle<eng::Text> cashLabel, storeCashLabel, priceLabel;
  Handle<eng::Image> musicButton, soundButton, busLock, speedBar, brakeBar, handlingBar;
  Handle<eng::Button> buyButton;
  Handle<eng::AudioSource> music;
  std::vector<Handle<eng::SceneObject>> models;
  // City c sits at index c - 1.
  std::vector<Handle<eng::Image>> markers;

  // Works from the bottom up: panels, labels, models and music come first, because the three
  // components on the controller object receive their handles at the end.
  void build(eng::Scene& scene) {
    addAdObject(scene);
    eng::SceneObject& canvas = eng::ui::canvas(scene, "Canvas");
    // Creates a full panel on the canvas in a given state. Only the menu panel starts shown, so
    // the scene opens on the main menu.
    auto panelNamed = [&](const char* name, bool shown) {
      eng::SceneObject& p = eng::ui::panel(canvas, name).object();
      p.setActive(shown);
      return p.handle();
    };
    menuPanel = panelNamed("MenuPanel", true);
    levelPanel = panelNamed("LevelSelectionPanel", false);
    quitPanel = panelNamed("QuitPanel", false);
    loadingPanel = panelNamed("LoadingPanel", false);
    storePanel = panelNamed("StorePanel", false);
    settingPanel = panelNamed("SettingPanel", false);
    watchPanel = panelNamed("WatchVideo", false);

    cashLabel = eng::ui::text(*menuPanel, "Cash", {}, "");
    musicButton = eng::ui::image(*settingPanel, "Music", {});
    soundButton = eng::ui::image(*settingPanel, "Sound", {});

    scenery = scene.createObject("MenuElements").handle();
    showcase = scene.createObject("StoreElements").handle();
    // The models hang below this object, so model 0 can be active itself while the whole showroom
    // is hidden.
    showcase->setActive(false);
    for (std::size_t i = 0; i < prices.size(); ++i) {
      eng::SceneObject& model = scene.createObject("Bus" + std::to_string(i), showcase.get());
      model.setActive(i == 0);  // every model but the first starts hidden
      models.push_back(model.handle());
    }

    eng::SceneObject& musicObject = scene.createObject("Music");
    auto& source = musicObject.addComponent<eng::AudioSource>();
    auto tune = std::make_shared<eng::AudioClip>();
    tune->name = "menu tune";
    // A short constant signal is enough: tests ask whether the source is playing, not how it
    // sounds.
    tune->samples.assign(4800, 0.1f);
    source.clip = tune;
    source.loop = true;
    // The source must not start by itself; otherwise a test that finds the music playing would
    // prove nothing about the menu.
    source.playOnAwake = false;
    music = source;

    priceLabel = eng::ui::text(*storePanel, "Price", {}, "");
    storeCashLabel = eng::ui::text(*storePanel, "StoreCash", {}, "");
    buyButton = eng::ui::button(*storePanel, "Buy", {});
    busLock = eng::ui::image(*storePanel, "Lock", {});
    speedBar = eng::ui::image(*storePanel, "Speed", {});
    brakeBar = eng::ui::image(*storePanel, "Braking", {});
    handlingBar = eng::ui::image(*storePanel, "Handling", {});
    storeMessage = messagePanel(*storePanel, "StoreMessage");
    for (int c = 1; c <= game::kCityCount; ++c) {
      markers.push_back(eng::ui::image(*levelPanel, "City" + std::to_string(c), {}));
    }
    cityMessage = messagePanel(*levelPanel, "CityMessage");

    eng::SceneObject& controller = scene.createObject("MenuController");
    auto& m = controller.addComponent<game::MenuManager>();
    m.MenuPanel = menuPanel;
    m.LevelSelectionPanel = levelPanel;
    m.QuitPanel = quitPanel;
    m.LoadingPanel = loadingPanel;
    m.StorePanel = storePanel;
    m.SettingPanel = settingPanel;
    m.WatchVideo = watchPanel;
    m.TotalCash1 = cashLabel;
    m.Musicbtn = musicButton;
    m.Soundbtn = soundButton;
    // Order matters: the on and off pictures for music, then the same pair for sound.
    m.MusicSoundOnOff = {"music_on", "music_off", "sound_on", "sound_off"};
    m.StoreElements = showcase;
    m.MenuElements = scenery;
    m.backgroundMusic = music;
    menu = m;

    auto& s = controller.addComponent<game::StoreManager>();
    s.Speed = speedBar;
    s.Breaking = brakeBar;
    s.Handling = handlingBar;
    s.TotalCash = storeCashLabel;
    s._PriceText = priceLabel;
    s.btnBuy = buyButton;
    s.LockImage = busLock;
    s.BuyImage = "buy";
    s.NextImage = "next";
    s._DialoguePanel = storeMessage;
    for (std::size_t i = 0; i < prices.size(); ++i) {
      // Gives each bus and each bar its own value, so a mix-up shows. Bus 0 gets 0.25, 0.125 and
      // 0.0625; bus 2 gets 0.75, 0.375 and 0.1875. A fifth bus would already exceed 1, with 1.25.
      const float stat = 0.25f * static_cast<float>(i + 1);
      s.StoreElements.push_back({"Bus " + std::to_string(i), prices[i], models[i], stat, stat / 2, stat / 4});
    }
    shop = s;

    auto& l = controller.addComponent<game::LevelSelection>();
    l._DialoguePanel = cityMessage;
    l.citySelector = markers;
    cities = l;
  }
};

/// A route of the gameplay catalogue: shown trip time and its objects.
struct RouteObjects {
  // build() fills this by position, so a field added or moved here needs the same change in its
  // initialiser there.
  Handle<eng::SceneObject> pathPoints, pathSprite, midStop1, midStop2, dropPoint;
};

/// The gameplay scene: level controller (GameController, Timer) and the UI root (GameManager,
/// LevelSelection as the route list) with four rows.
struct GameplayRig {
  // Route r reads index r - 1. There must be at least kRoutesPerCity entries here and in
  // shownTimes, since build() indexes both without a check.
  std::array<std::int32_t, 4> routePrices{0, 300, 500, 800};
  // Differs for every route from the gameTime set in build(), which is 300, 600, 900 and 1200 for
  // routes 1 to 4, so showing the wrong one of the two is noticed.
  std::array<float, 4> shownTimes{5400.f, 3600.f, 7260.f, 600.f};

  Handle<game::GameController> level;
  Handle<game::Timer> timer;
  Handle<game::GameManager> flow;
  Handle<game::LevelSelection> routeList;
  Handle<eng::SceneObject> routePanel, message, bus;
  Handle<eng::Image> cityPicture;
  std::vector<game::RoutesSelection> rows;
  std::vector<game::RouteDetail> locks;
  /// [city - 1][route - 1]
  std::vector<std::vector<RouteObjects>> objects;

  // Takes a city number from 1 to 4 and does not check it. The order has to match titleImages in
  // build().
  static std::string cityName(int c) {
    static const char* names[] = {game::kMadrid, game::kBerlin, game::kVienna, game::kRome};
    return names[c - 1];
  }

  // The level controller comes before the UI root, whose components need its handle. The timer
  // needs the game manager in return, so that link is set only once the manager exists.
  void build(eng::Scene& scene) {
    addAdObject(scene);
    eng::SceneObject& world = scene.createObject("World");
    eng::SceneObject& levelObject = scene.createObject("LevelController");
    auto& controller = levelObject.addComponent<game::GameController>();
    timer = levelObject.addComponent<game::Timer>();
    eng::SceneObject& busObject = scene.createObject("Bus", &world);
    busObject.setActive(false);
    bus = busObject.handle();
    controller.bus.push_back(bus);
    // Each pass adds one entry to every per-city list of the controller, so index c - 1 means the
    // same city in all of them.
    for (int c = 1; c <= game::kCityCount; ++c) {
      auto place = [&](const std::string& what) { return scene.createObject(what + std::to_string(c), &world).handle(); };
      eng::SceneObject& firstStop = scene.createObject("FirstStop" + std::to_string(c), &world);
      scene.createObject("Shelter", &firstStop);
      scene.createObject("ParkingMarker", &firstStop);
      firstStop.setActive(false);
      controller.pessengerPickPoints.push_back(firstStop.handle());
      controller.busStartSpwan.push_back(place("BusStart"));
      controller.driverSpwan.push_back(place("DriverStart"));
      controller.pessengersSpwan.push_back(place("PassengerPlace"));

      game::City city;
      city.startingCityName = cityName(c);
      std::vector<RouteObjects> cityObjects;
      for (int r = 1; r <= game::kRoutesPerCity; ++r) {
        // Makes a hidden object with one child, named by city and route: "Drop" for city 1, route
        // 2 becomes "Drop1_2". The underscore ending "Mid1_" keeps the stop number apart from the
        // city number.
        auto hidden = [&](const std::string& what) {
          eng::SceneObject& o = scene.createObject(what + std::to_string(c) + "_" + std::to_string(r), &world);
          scene.createObject("Child", &o);
          o.setActive(false);
          return o.handle();
        };
        RouteObjects ro{hidden("Points"), hidden("Sprite"), hidden("Mid1_"), hidden("Mid2_"), hidden("Drop")};
        game::CityPaths route;
        route.endCityName = "Dest" + std::to_string(c) + std::to_string(r);
        route.pathSprite = ro.pathSprite;
        route.gameTime = 300.f * static_cast<float>(r);
        route.gameShowTime = shownTimes[static_cast<std::size_t>(r - 1)];
        // City 1, route 2 gives 12 and city 3, route 4 gives 34, so a distance on screen tells
        // which route it came from. The cash is the same for all routes.
        route.pathDistane = 10 * c + r;
        route.cash = 90;
        route.pessengerDropPoint = ro.dropPoint;
        route.midStop1 = ro.midStop1;
        route.midStop2 = ro.midStop2;
        city.cityPath.push_back(route);
        // Path points are kept on the city, not in the route record, so this list must grow in
        // step with cityPath.
        city.pathPointsObject.push_back(ro.pathPoints);
        cityObjects.push_back(ro);
      }
      // This stores a copy, so the city has to be complete by now; later changes to the local
      // object would not reach the controller.
      controller.cities.push_back(city);
      objects.push_back(cityObjects);
    }
    level = controller;

    eng::SceneObject& canvas = eng::ui::canvas(scene, "GamePlayCanvas");
    eng::SceneObject& panel = eng::ui::panel(canvas, "RouteSelection").object();
    panel.setActive(false);
    routePanel = panel.handle();
    cityPicture = eng::ui::image(panel, "CityPicture", {});
    for (int r = 1; r <= game::kRoutesPerCity; ++r) {
      eng::SceneObject& row = eng::ui::group(panel, "Row" + std::to_string(r));
      // Filled by position: current city, next city, distance, time.
      rows.push_back({eng::ui::text(row, "Current", {}, ""), eng::ui::text(row, "Next", {}, ""),
                      eng::ui::text(row, "Distance", {}, ""), eng::ui::text(row, "Time", {}, "")});
      // Each row's button, price and lock picture travel together, and row r lines up with route r
      // through the shared loop.
      locks.push_back({eng::ui::button(row, "Select", {}), routePrices[static_cast<std::size_t>(r - 1)],
                       eng::ui::image(row, "Lock", {})});
    }
    message = messagePanel(canvas, "RouteMessage");

    eng::SceneObject& uiRoot = scene.createObject("UiRoot");
    auto& manager = uiRoot.addComponent<game::GameManager>();
    manager.routeSelectionPanael = routePanel;
    manager.gameController = levelObject.handle();
    flow = manager;
    // Closes the circle between the level object and the UI root.
    timer->gameManager = flow;

    auto& list = uiRoot.addComponent<game::LevelSelection>();
    list._DialoguePanel = message;
    list.routes = rows;
    list.titleImages = {"madrid", "berlin", "vienna", "rome"};
    list.showImage = cityPicture;
    list.gameController = level;
    list.imageSelect = "select";
    list.imageBuy = "buy";
    list.routeDetail = locks;
    routeList = list;
  }
};

/// Presses and lets go of the back key; the next frame sees it.
inline void pressBack(eng::Engine& engine) {
  // Needs the Input service, so Services must have been set up on this engine. The frame is run
  // here, and callers can check the panels straight away.
  auto& input = engine.service<eng::Input>();
  input.pressKey(eng::Key::Escape);
  input.releaseKey(eng::Key::Escape);
  engine.run(1, kFrame);
}

}  // namespace frontend_test
