/*
 * Builds the main menu scene in a single pass: a 3D street behind the menu, a bus showroom that
 * starts hidden, and the canvas with its panels. buildMainMenuScene puts the three menu components
 * on one controller object, then runs the camera, scenery, showroom and panel builders in that
 * order. A Menu struct carries the inputs and the pointers made so far, so a builder can rely just
 * on what an earlier step has set. The panel builders bind buttons to the components' methods and
 * give the components the labels, images and panels they work on. Once built, the scene is driven
 * by those components and by clicks.
 */
#include "scenes/menu_scene.h"

#include <cmath>

#include "art/game_art.h"
#include "art/model_kit.h"
#include "art/model_mesh.h"
#include "art/models.h"
#include "art/world_look.h"
#include "frontend/cash_label.h"
#include "frontend/level_selection.h"
#include "frontend/menu_audio.h"
#include "frontend/menu_manager.h"
#include "frontend/showroom_labels.h"
#include "frontend/store_manager.h"
#include "frontend/turntable.h"
#include "frontend/um_envirement_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_settings.h"
#include "platform/ui/ui_builder.h"
#include "scenes/scene_parts.h"
#include "scenes/ui_style.h"
#include "state/route_catalogue.h"

namespace content {

using eng::RectLayout;
using eng::TextAlignment;
namespace st = style;

namespace {

// Where the camera stands and what it looks at; the scenery and the showroom are framed for it.
constexpr glm::vec3 kEye{-5.f, 3.4f, 16.f};
// The turntable and the hall are both placed here, and the camera's aim derives from it, so moving
// it also turns the view of the street. Relative to this point the eye is at (-10, 3.4, 12), which
// lies between the hall's side walls at x = -28 and 28 and in front of its back wall at z = -24.
constexpr glm::vec3 kShowroomCentre{5.f, 0.f, 4.f};
// Works out to (5, 1.5, 4): raised above the floor so the view centres on the bus standing there
// and not on the ground under it.
constexpr glm::vec3 kLookAt = kShowroomCentre + glm::vec3(0.f, 1.5f, 0.f);

using namespace eng::anchor;

// Working state for one build, passed by reference from builder to builder. It owns nothing: the
// inputs are references and look points at a local of buildMainMenuScene, so a Menu must not be
// kept after that function returns.
struct Menu {
  Menu(const Content& d, eng::Scene& s) : data(d), scene(s) {}
  const Content& data;
  eng::Scene& scene;
  // These three are set before the first builder runs; the showroom and panel builders use them
  // without a null check.
  game::MenuManager* manager = nullptr;
  game::StoreManager* store = nullptr;
  game::LevelSelection* cities = nullptr;
  eng::SceneObject* canvas = nullptr;
  // Null until buildScenery has run, as showroom is until buildShowroom has. buildMainMenuScene
  // dereferences both at its end to hand them to the manager.
  eng::SceneObject* scenery = nullptr;
  eng::SceneObject* showroom = nullptr;
  WorldLook* look = nullptr;
};

// --- the 3D part ------------------------------------------------------------------------------

void buildCameraAndLight(Menu& m) {
  eng::SceneObject& eye = m.scene.createObject("MenuCamera");
  // The position has to come first: lookAt works out the rotation from where the eye stands at the
  // time of the call.
  eye.transform().setPosition(kEye);
  eye.transform().lookAt(kLookAt);
  auto& camera = eye.addComponent<eng::Camera>();
  camera.setFieldOfView(48.f);
  // The farthest corner of the verge, (150, -150), is about 227 from the eye on the ground plane,
  // so the far plane at 400 keeps the whole ground in view.
  camera.setClipPlanes(0.3f, 400.f);
  // The render settings are an optional service. Without them the camera is still set up, and just
  // the sky, sun and ambient light are left as they were.
  if (auto* settings = m.scene.engine().findService<eng::RenderSettings>()) {
    settings->skybox = m.look->sky(Look::Forest);
    // The raw vector is about 0.98 long, so it is normalised to give a true unit direction.
    settings->sunDirection = glm::normalize(glm::vec3(-0.35f, -0.8f, 0.45f));
    settings->sunColor = {1.f, 0.95f, 0.85f, 1.f};
    settings->ambientLight = {0.52f, 0.54f, 0.6f, 1.f};
  }
}

/// A short street with a stop, trees, lamps and houses, and a bus waiting at the stop.
void buildScenery(Menu& m) {
  eng::Scene& scene = m.scene;
  // kit.paint turns a colour into a vec2 for the mesh, which lets parts of many colours go into
  // one mesh and share kit.paintMaterial().
  ModelKit& kit = modelKit(scene.engine());
  eng::SceneObject& street = scene.createObject(menu::kScenery);
  m.scenery = &street;

  // One builder per mesh object, because each object below takes a single material. Trees and
  // furniture share the paint material but stay apart, since the trees are handed to the
  // environment manager on their own.
  MeshBuilder verge("menu_verge"), road("menu_road"), pave("menu_pavement"), furniture("menu_furniture"),
      glow("menu_glow"), greenery("menu_trees");
  // The verge runs under the whole street, so it lies 0.03 below the road; at equal height the two
  // surfaces would flicker through each other.
  verge.groundQuad({-150.f, -150.f}, {150.f, 150.f}, -0.03f, WorldLook::kVergeTile);
  road.groundQuad({-6.f, -150.f}, {3.f, 150.f}, 0.f, WorldLook::kRoadTile);
  // Centred at x = 6.5 and 7 wide, the pavement runs from x = 3, the road's edge, to x = 10. Its
  // top is at 0.15, the height used for the shelter and the lamps standing on it.
  pave.texturedBox({6.5f, 0.075f, 0.f}, {7.f, 0.15f, 300.f}, WorldLook::kPavingTile);
  const glm::vec2 white = kit.paint({0.92f, 0.92f, 0.88f, 1.f});
  // The road spans x = -6 to 3, so its middle is -1.5. The dashes run from z = -60 to 54, 20 in
  // all, and are raised by 0.012 to stay visible on the asphalt.
  for (float z = -60.f; z < 60.f; z += 6.f) furniture.flatRect({-1.5f, z}, {0.08f, 1.5f}, 0.f, 0.012f, white);
  paintShelter(furniture, kit, MeshBuilder::placement({3.4f, 0.15f, -1.f}, 0.f), 2.5f);
  // A lamp is painted into two meshes at once, as its lit part needs the glow material and the
  // rest the paint material.
  for (float z : {-18.f, 6.f, 30.f}) paintLamp(furniture, glow, kit, MeshBuilder::placement({3.4f, 0.15f, z}, 270.f));
  const struct {
    glm::vec3 at;
    const char* kind;
    float height;
  } plantings[] = {{{9.f, 0.15f, -4.f}, "broadleaf", 7.f}, {{10.5f, 0.15f, 16.f}, "pine", 8.f},   {{-11.f, 0.f, 4.f}, "broadleaf", 8.f},
               {{-13.f, 0.f, 22.f}, "pine", 9.f},      {{-12.f, 0.f, -8.f}, "pine", 6.5f},    {{14.f, 0.f, 30.f}, "broadleaf", 9.f}};
  unsigned seed = 1;
  // Each tree gets its own seed, 1 to 6, and the seeds are fixed, so the same values go in at
  // every build.
  for (const auto& t : plantings) paintTree(greenery, kit, MeshBuilder::placement(t.at, 0.f), t.kind, t.height, seed++);

  addMeshObject(scene, "Verge", verge.finish(), m.look->roadSides(Look::Forest), &street);
  addMeshObject(scene, "Road", road.finish(), m.look->road(Look::Forest), &street);
  addMeshObject(scene, "Pavement", pave.finish(), m.look->pavement(Look::Forest), &street);
  addMeshObject(scene, "Furniture", furniture.finish(), kit.paintMaterial(), &street);
  addMeshObject(scene, "Lamps", glow.finish(), kit.glowMaterial(), &street);
  eng::SceneObject& trees = addMeshObject(scene, "Trees", greenery.finish(), kit.paintMaterial(), &street);
  // Houses along the far side of the street.
  for (int i = 0; i < 4; ++i) {
    MeshBuilder walls("menu_house");
    // Heights cycle through 9, 12.5 and 16, so the fourth house is 9 again. The box is centred at
    // half its height, which puts its foot at the object's origin.
    const float h = 9.f + 3.5f * static_cast<float>(i % 3);
    walls.texturedBox({0.f, h * 0.5f, 0.f}, {10.f, h, 14.f}, WorldLook::facadeTile(i), kSideFaces);
    eng::SceneObject& house = addMeshObject(scene, "House" + std::to_string(i), walls.finish(), m.look->facade(i), &street);
    // Every other house is set back by 2, at x = 17 or 19. They stand 16 apart and are 14 deep,
    // which leaves gaps of 2 between neighbours.
    house.transform().setPosition({17.f + 2.f * static_cast<float>(i % 2), 0.15f, -14.f + 16.f * static_cast<float>(i)});
  }
  // With an empty store the street is simply built without a bus. This model is separate from the
  // showroom's model of the same bus, as the two sets are hidden and shown independently.
  if (!m.data.store.buses.empty()) {
    BusModelOptions shown;
    shown.volumes = false;
    BusModel bus = buildBus(scene, m.data.store.buses.front(), 0, &street, shown);
    bus.root->transform().setPosition({0.2f, 0.f, 2.f});
    // The driver is optional in a model, hence the check; here he is switched on explicitly, while
    // the showroom's buses are requested without one.
    if (bus.seatedDriver) bus.seatedDriver->setActive(true);
  }

  // The scenery's shared materials follow the green look, as the street of a forest city.
  auto& theme = scene.createObject("Environment").addComponent<game::um_EnvirementManager>();
  theme.EnvirementName = game::um_EName::Forest;
  theme.SnowSkyBox = m.look->sky(Look::Forest);
  theme.ForestSkyBox = m.look->sky(Look::Forest);
  theme.Road = m.look->road(Look::Forest);
  theme.RoadSides = m.look->roadSides(Look::Forest);
  theme.SnowRoadTexture = m.look->roadTexture(Look::Snow);
  theme.SnowTexture = m.look->roadSidesTexture(Look::Snow);
  theme.ForestRoadTexture = m.look->roadTexture(Look::Forest);
  theme.ForestSideTexture = m.look->roadSidesTexture(Look::Forest);
  theme.ForestEnvirementElements = trees;
}

/// The showroom: a turning platform with one model per store bus, only the first shown.
void buildShowroom(Menu& m) {
  eng::Scene& scene = m.scene;
  ModelKit& kit = modelKit(scene.engine());
  eng::SceneObject& room = scene.createObject(menu::kShowroom);
  m.showroom = &room;
  MeshBuilder hall("showroom_hall"), stage("showroom_stage");
  // The hall is modelled round its own origin and moved to the showroom centre afterwards. The
  // floor box is 0.1 thick and centred at -0.05, so its top is at exactly 0.
  hall.box({0.f, -0.05f, 0.f}, {80.f, 0.1f, 80.f}, kit.paint({0.22f, 0.24f, 0.28f, 1.f}));
  // A hall round the stage, open towards the camera.
  hall.box({0.f, 9.f, -24.f}, {80.f, 18.f, 0.5f}, kit.paint({0.16f, 0.2f, 0.3f, 1.f}));
  hall.box({28.f, 9.f, 0.f}, {0.5f, 18.f, 80.f}, kit.paint({0.2f, 0.24f, 0.34f, 1.f}));
  hall.box({-28.f, 9.f, 0.f}, {0.5f, 18.f, 80.f}, kit.paint({0.2f, 0.24f, 0.34f, 1.f}));
  // Seven pillars, from x = -24 to 24. At z = -23.6 and 0.3 deep, their backs touch the wall's
  // front face at -23.75, so they stand out from it without overlapping.
  for (float x = -24.f; x <= 24.f; x += 8.f) hall.box({x, 8.f, -23.6f}, {0.6f, 16.f, 0.3f}, kit.paint({0.95f, 0.72f, 0.05f, 1.f}));
  stage.cylinder({0.f, 0.f, 0.f}, 8.f, 0.25f, 40, kit.paint({0.55f, 0.57f, 0.62f, 1.f}));
  // A wider, lower disc under the stage: it shows as a ring 0.3 wide round the foot.
  stage.cylinder({0.f, 0.f, 0.f}, 8.3f, 0.12f, 40, kit.paint({0.95f, 0.72f, 0.05f, 1.f}));
  eng::SceneObject& floor = addMeshObject(scene, "Hall", hall.finish(), kit.paintMaterial(), &room);
  floor.transform().setPosition({kShowroomCentre.x, 0.f, kShowroomCentre.z});
  eng::SceneObject& turntable = addMeshObject(scene, "Turntable", stage.finish(), kit.paintMaterial(), &room);
  turntable.transform().setPosition(kShowroomCentre);
  turntable.transform().setEulerAngles({0.f, 285.f, 0.f});
  turntable.addComponent<game::Turntable>();
  BusModelOptions shown;
  shown.volumes = false;
  shown.seatedDriver = false;
  const auto& buses = m.data.store.buses;
  for (std::size_t i = 0; i < buses.size(); ++i) {
    // Parented to the turntable, so the buses turn with it and need just a local position. The
    // local height of 0.25 equals the stage's height and sets them on its top.
    BusModel bus = buildBus(scene, buses[i], static_cast<int>(i), &turntable, shown);
    bus.root->transform().setLocalPosition({0.f, 0.25f, 0.f});
    bus.root->setActive(i == 0);  // the store shows one at a time, starting with the first
    // The index is shared: store.store needs an entry for each bus, in the same order, or a model
    // would be sold under another bus's name and price. StoreElements is filled in that order too.
    const auto& entry = m.data.store.store[i];
    m.store->StoreElements.push_back({entry.name, entry.price, bus.root->handle(), entry.speed, entry.breaking, entry.handling});
  }
  // The menu opens on the street, so the showroom starts hidden. The manager gets both roots at
  // the end of the build and can swap them.
  room.setActive(false);
}

// --- panels -------------------------------------------------------------------------------

eng::SceneObject& cashBox(eng::SceneObject& parent, const char* name, const RectLayout& layout, eng::Text*& label) {
  // Makes the band with the coin and the amount, for both the main menu and the store. The new
  // text is returned through label, so that the caller can give it to the component that keeps the
  // amount up to date; "$ 0" is a placeholder until then.
  eng::SceneObject& box = eng::ui::panel(parent, name, layout, st::kBand).object();
  eng::ui::image(box, "Coin", RectLayout::box({0.f, 0.5f}, {10.f, 0.f}, {44.f, 44.f}), art::kCoin).setRaycastTarget(false);
  label = &st::label(box, "Cash", RectLayout{{0.22f, 0.f}, {0.94f, 1.f}}, "$ 0", st::kHeadingSize, st::kPrimary,
                     TextAlignment::MiddleRight);
  return box;
}

// Fills the main menu and binds its buttons to the manager. It also supplies the manager's
// TotalCash1 label, while the store's wallet is a separate text held by other components.
void buildMainPanel(Menu& m, eng::SceneObject& panel) {
  game::MenuManager& menuManager = *m.manager;
  eng::SceneObject& title = eng::ui::panel(panel, "TitleBand", RectLayout::box(kTopLeft, {0.f, -24.f}, {560.f, 130.f}), st::kCardEdge).object();
  st::label(title, "Title", RectLayout::box({0.f, 1.f}, {40.f, -6.f}, {500.f, 80.f}), "CITY BUS", 64.f, st::kInk, TextAlignment::MiddleLeft);
  st::label(title, "Tagline", RectLayout::box({0.f, 0.f}, {42.f, 8.f}, {500.f, 40.f}), "Drive the city. Keep them comfy.",
            st::kBodySize, st::kInk, TextAlignment::MiddleLeft);
  eng::Text* cash = nullptr;
  cashBox(panel, "Wallet", RectLayout::box(kTopRight, {-96.f, -30.f}, {300.f, 66.f}), cash);
  menuManager.TotalCash1 = cash;
  eng::Button& more = st::button(panel, "GetCash", RectLayout::box(kTopRight, {-24.f, -30.f}, {66.f, 66.f}), "+", st::kGo, 48.f);
  // The listener captures a handle and looks the manager up at the click, so a click that comes
  // after the manager is gone does nothing. The second flag is the watch-video panel; the others
  // are passed as false.
  more.addListener([h = eng::Handle<game::MenuManager>(&menuManager)] {
    // The watch-video offer is the one panel the menu's own operations never open.
    if (game::MenuManager* mm = h.get()) mm->PanelActivity(false, true, false, false, false, false, false);
  });

  const struct {
    const char* name;
    const char* word;
    eng::Color face;
    void (game::MenuManager::*op)();
  } buttons[] = {{"Play", "PLAY", st::kPrimary, &game::MenuManager::OnclickPlay},
                 {"Settings", "SETTINGS", st::kSecondary, &game::MenuManager::OnClickSetting},
                 {"RateUs", "RATE US", st::kSecondary, &game::MenuManager::OnClickRateUs},
                 {"MoreGames", "MORE GAMES", st::kSecondary, &game::MenuManager::OnClickMoreGames},
                 {"Quit", "QUIT", st::kDanger, &game::MenuManager::ShowQuit}};
  // The column fits a 20:9 phone's canvas, about 640 reference pixels tall.
  float y = -176.f;
  // The handler doubles as the mark of the big button. PLAY sits at -176 and is 88 tall, the rest
  // follow at -278, -354, -430 and -506, and QUIT, 64 tall, ends at -570.
  for (const auto& b : buttons) {
    const bool big = b.op == &game::MenuManager::OnclickPlay;
    eng::Button& button = st::button(panel, b.name, RectLayout::box(kTopLeft, {60.f, y}, {big ? 400.f : 340.f, big ? 88.f : 64.f}),
                                     b.word, b.face, big ? 44.f : st::kButtonSize);
    st::onClick(button, menuManager, b.op);
    y -= big ? 102.f : 76.f;
  }
}

// Builds the store's controls over the 3D showroom and fills in the StoreManager's references to
// them. ShowroomLabels shares some of these widgets and reads the same store.
void buildStorePanel(Menu& m, eng::SceneObject& panel) {
  game::StoreManager& store = *m.store;
  eng::SceneObject& top = eng::ui::panel(panel, "TopBar", RectLayout::band(1.f, 96.f), st::kBand).object();
  st::onClick(st::button(top, "Back", RectLayout::box({0.f, 0.5f}, {20.f, 0.f}, {150.f, 64.f}), "< BACK", st::kSecondary),
              store, &game::StoreManager::BackToMenu);
  st::label(top, "Title", RectLayout::box(kLeft, {190.f, 0.f}, {360.f, 80.f}), "BUS STORE", st::kHeadingSize, st::kPrimary);
  eng::Text* cash = nullptr;
  cashBox(top, "Wallet", RectLayout::box({1.f, 0.5f}, {-230.f, 0.f}, {280.f, 64.f}), cash);
  store.TotalCash = cash;
  // The same text is given to the store and to a CashLabel, so both refer to one widget and the
  // wallet needs no second label.
  top.addComponent<game::CashLabel>().label = cash;
  eng::Button& free = st::button(top, "FreeCash", RectLayout::box({1.f, 0.5f}, {-20.f, 0.f}, {190.f, 64.f}), "FREE CASH", st::kGo, 24.f);
  // One button is bound to two components: the store and the manager each have their own handler
  // for a free-cash click, and both bindings are needed.
  st::onClick(free, store, &game::StoreManager::AddCashWatchVideo);
  st::onClick(free, *m.manager, &game::MenuManager::OnClickAddCash);

  auto& words = panel.addComponent<game::ShowroomLabels>();
  words.store = store;
  words.name = &st::label(panel, "BusName", RectLayout::box(kTop, {0.f, -110.f}, {700.f, 70.f}), "", st::kTitleSize, st::kPaper);
  eng::Image& lock = eng::ui::image(panel, "Lock", RectLayout::box(kTop, {-330.f, -110.f}, {64.f, 64.f}), art::kLock);
  lock.setRaycastTarget(false);
  store.LockImage = lock;

  st::onClick(st::button(panel, "Previous", RectLayout::box({0.f, 0.5f}, {30.f, 20.f}, {90.f, 140.f}), "<", st::kSecondary, 72.f),
              store, &game::StoreManager::Previous);
  st::onClick(st::button(panel, "Next", RectLayout::box({1.f, 0.5f}, {-30.f, 20.f}, {90.f, 140.f}), ">", st::kSecondary, 72.f),
              store, &game::StoreManager::Next);

  eng::SceneObject& stats = eng::ui::panel(panel, "Stats", RectLayout::box(kBottomLeft, {30.f, 30.f}, {440.f, 170.f}), st::kCard).object();
  st::label(stats, "Caption", RectLayout::box(kTop, {0.f, -4.f}, {400.f, 36.f}), "PERFORMANCE", st::kSmallSize, st::kMuted);
  store.Speed = &st::bar(stats, "Speed", RectLayout::box(kTop, {0.f, -46.f}, {400.f, 36.f}), "SPEED");
  store.Breaking = &st::bar(stats, "Braking", RectLayout::box(kTop, {0.f, -86.f}, {400.f, 36.f}), "BRAKING");
  store.Handling = &st::bar(stats, "Handling", RectLayout::box(kTop, {0.f, -126.f}, {400.f, 36.f}), "HANDLING");

  eng::SceneObject& buyArea = eng::ui::panel(panel, "BuyArea", RectLayout::box(kBottomRight, {-30.f, 30.f}, {400.f, 170.f}), st::kCard).object();
  eng::SceneObject& priceRow = eng::ui::group(buyArea, "PriceRow", RectLayout::box(kTop, {0.f, -8.f}, {360.f, 56.f}));
  st::label(priceRow, "Caption", RectLayout{{0.f, 0.f}, {0.4f, 1.f}}, "PRICE", st::kBodySize, st::kMuted, TextAlignment::MiddleLeft);
  // "$ " abuts the price on its right, so the row reads "$ 1500" like every other money text.
  st::label(priceRow, "Dollar", RectLayout{{0.4f, 0.f}, {0.56f, 1.f}}, "$ ", st::kHeadingSize, st::kPrimary, TextAlignment::MiddleRight);
  // The sign is a separate text, so the string written here should hold the number alone.
  store._PriceText = &st::label(priceRow, "Price", RectLayout{{0.56f, 0.f}, {1.f, 1.f}}, "", st::kHeadingSize, st::kPrimary,
                                TextAlignment::MiddleLeft);
  words.priceRow = priceRow;
  // This row has the same rectangle as the price row and would print over it, so one of the two
  // has to be hidden. ShowroomLabels holds both for that reason.
  eng::SceneObject& owned = eng::ui::group(buyArea, "OwnedRow", RectLayout::box(kTop, {0.f, -8.f}, {360.f, 56.f}));
  st::label(owned, "Owned", RectLayout::stretch(), "IN YOUR GARAGE", st::kBodySize, st::kGo);
  words.ownedRow = owned;
  // Built without the style helper because its face is a sprite that can be exchanged: the store
  // holds the button and both pictures. White leaves the sprite's own colours untinted. The word
  // on it belongs to ShowroomLabels, so picture and text are kept by different components.
  eng::Button& buy = eng::ui::button(buyArea, "Buy", RectLayout::box(kBottom, {0.f, 16.f}, {360.f, 84.f}));
  buy.image()->setSprite(art::kButtonGo);
  buy.image()->setColor(eng::Color::white());
  words.action = &st::label(buy.object(), "Text", RectLayout::stretch(6.f), "SELECT", st::kHeadingSize, st::kInk);
  st::onClick(buy, store, &game::StoreManager::Buy);
  store.btnBuy = buy;
  store.BuyImage = art::kButtonBuy;
  store.NextImage = art::kButtonGo;
  store._DialoguePanel = st::messagePanel(panel, "StoreMessage", RectLayout::box(kCentre, {0.f, -40.f}, {640.f, 100.f}));
}

// Lays out one card per city and gives LevelSelection the selection frames and the message panel.
// Cities are counted from 1 here, in the catalogue lookup, the picture and the click argument
// alike.
void buildCityPanel(Menu& m, eng::SceneObject& panel) {
  game::LevelSelection& cities = *m.cities;
  st::label(panel, "Title", RectLayout::box(kTop, {0.f, -30.f}, {1000.f, 80.f}), "CHOOSE YOUR CITY", st::kTitleSize, st::kPrimary);
  st::label(panel, "Note", RectLayout::box(kTop, {0.f, -100.f}, {1000.f, 40.f}), "Every city has four routes of its own.",
            st::kBodySize, st::kMuted);
  // Four across fit a 4:3 tablet's canvas, about 1100 reference pixels wide.
  const float cardW = 240.f, gap = 20.f;
  // Comes to 1020, which centres the row for four cards: they land at x = -390, -130, 130 and 390.
  // The 4 is written out, so another kCityCount would need a new total to stay centred.
  const float total = cardW * 4.f + gap * 3.f;
  for (int c = 1; c <= game::kCityCount; ++c) {
    const float x = -total / 2.f + cardW / 2.f + static_cast<float>(c - 1) * (cardW + gap);
    eng::Button& card = eng::ui::button(panel, "City" + std::to_string(c), RectLayout::box(kCentre, {x, 10.f}, {cardW, 300.f}));
    card.image()->setColor(st::kCard);
    eng::ui::image(card.object(), "Picture", RectLayout::box(kTop, {0.f, -14.f}, {cardW - 28.f, 150.f}), art::cityPicture(c))
        .setRaycastTarget(false);
    // The catalogue may hold fewer cities than there are cards; such a card gets an empty name,
    // and the lookup is skipped so that it can't run past the list.
    const std::string name = static_cast<std::size_t>(c) <= m.data.catalogue.cities.size()
                                 ? m.data.catalogue.city(c).startingCityName
                                 : "";
    st::label(card.object(), "Name", RectLayout::box(kBottom, {0.f, 60.f}, {cardW - 20.f, 60.f}), name, st::kHeadingSize, st::kPaper);
    st::label(card.object(), "Routes", RectLayout::box(kBottom, {0.f, 20.f}, {cardW - 20.f, 36.f}), "4 routes", st::kSmallSize,
              st::kMuted);
    // The negative margin lets the frame reach 6 beyond the card on each side. It covers the card,
    // so it must not be a raycast target, or it would take the clicks meant for the button.
    eng::Image& marker = eng::ui::image(card.object(), "Selected", RectLayout::stretch(-6.f), art::kSelectedFrame);
    marker.setRaycastTarget(false);
    marker.object().setActive(false);
    // Frames are appended in card order, so entry c - 1 belongs to city c. They start hidden, and
    // LevelSelection decides which one to show.
    cities.citySelector.emplace_back(marker);
    st::onClick(card, cities, &game::LevelSelection::onClickLevel, c);
  }
  st::onClick(st::button(panel, "Back", RectLayout::box(kBottomLeft, {40.f, 40.f}, {220.f, 80.f}), "< BACK", st::kSecondary),
              cities, &game::LevelSelection::onClickBack);
  st::onClick(st::button(panel, "Next", RectLayout::box(kBottomRight, {-40.f, 40.f}, {300.f, 90.f}), "DRIVE >", st::kPrimary, 40.f),
              cities, &game::LevelSelection::OnClickNext);
  cities._DialoguePanel = st::messagePanel(panel, "CityMessage", RectLayout::box(kBottom, {0.f, 150.f}, {700.f, 90.f}));
}

void buildSettingPanel(Menu& m, eng::SceneObject& panel) {
  game::MenuManager& mm = *m.manager;
  eng::SceneObject& card = st::card(panel, "Card", {560.f, 430.f}, "SETTINGS");
  const struct {
    const char* name;
    const char* word;
    float y;
    void (game::MenuManager::*op)();
  } toggles[] = {{"Music", "MUSIC", -120.f, &game::MenuManager::OnClickMusic}, {"Sound", "SOUND", -230.f, &game::MenuManager::OnClickSound}};
  // The handler also decides which manager field receives the button's image: music goes to
  // Musicbtn, anything else to Soundbtn. A third row would therefore overwrite Soundbtn unless
  // that choice is extended.
  for (const auto& t : toggles) {
    st::label(card, std::string(t.name) + "Caption", RectLayout::box(kTop, {-80.f, t.y - 8.f}, {240.f, 90.f}), t.word,
              st::kHeadingSize, st::kPaper, TextAlignment::MiddleLeft);
    eng::Button& toggle = st::iconButton(card, t.name, RectLayout::box(kTop, {150.f, t.y}, {96.f, 96.f}), art::kMusicOn);
    st::onClick(toggle, mm, t.op);
    (t.op == &game::MenuManager::OnClickMusic ? mm.Musicbtn : mm.Soundbtn) = toggle.image();
  }
  // Position carries the meaning in this list: on before off, music before sound. Keep that order
  // when changing a picture.
  mm.MusicSoundOnOff = {art::kMusicOn, art::kMusicOff, art::kSoundOn, art::kSoundOff};
  st::onClick(st::button(card, "Close", RectLayout::box(kBottom, {0.f, 26.f}, {300.f, 70.f}), "CLOSE", st::kSecondary), mm,
              &game::MenuManager::OnClickCancel);
}

void buildQuitPanel(Menu& m, eng::SceneObject& panel) {
  game::MenuManager& mm = *m.manager;
  eng::SceneObject& card = st::card(panel, "Card", {600.f, 340.f}, "QUIT");
  st::label(card, "Question", RectLayout::box(kTop, {0.f, -120.f}, {540.f, 60.f}), "Leave the city for today?", st::kBodySize, st::kPaper);
  st::onClick(st::button(card, "Yes", RectLayout::box(kBottom, {-140.f, 30.f}, {240.f, 76.f}), "YES", st::kDanger), mm,
              &game::MenuManager::OnClickYES);
  st::onClick(st::button(card, "No", RectLayout::box(kBottom, {140.f, 30.f}, {240.f, 76.f}), "NO", st::kGo), mm,
              &game::MenuManager::OnClickNO);
  // The corner cross uses the general cancel handler that the settings and watch-video cards use
  // too, while NO has a handler of its own.
  st::onClick(st::button(card, "Cancel", RectLayout::box(kTopRight, {-12.f, -12.f}, {52.f, 52.f}), "X", st::kInk, 28.f), mm,
              &game::MenuManager::OnClickCancel);
}

void buildWatchPanel(Menu& m, eng::SceneObject& panel) {
  game::MenuManager& mm = *m.manager;
  eng::SceneObject& card = st::card(panel, "Card", {600.f, 360.f}, "FREE CASH");
  eng::ui::image(card, "Coin", RectLayout::box(kTop, {-200.f, -140.f}, {80.f, 80.f}), art::kCoin);
  // The amount is plain text and isn't read from the reward, so a change of the sum paid has to be
  // repeated here.
  st::label(card, "Offer", RectLayout::box(kTop, {50.f, -140.f}, {400.f, 90.f}), "Watch a short video and get $ 200.",
            st::kBodySize, st::kPaper, TextAlignment::MiddleLeft);
  st::onClick(st::button(card, "Watch", RectLayout::box(kBottom, {-140.f, 30.f}, {240.f, 76.f}), "WATCH", st::kGo), mm,
              &game::MenuManager::OnClickAddCash);
  st::onClick(st::button(card, "Cancel", RectLayout::box(kBottom, {140.f, 30.f}, {240.f, 76.f}), "CLOSE", st::kSecondary), mm,
              &game::MenuManager::OnClickCancel);
}

// Takes no Menu because it has fixed text and no buttons; the manager just needs the panel itself.
void buildLoadingPanel(eng::SceneObject& panel) {
  st::label(panel, "Title", RectLayout::box(kCentre, {0.f, 40.f}, {1000.f, 100.f}), "CITY BUS", 80.f, st::kPrimary);
  st::label(panel, "Text", RectLayout::box(kCentre, {0.f, -50.f}, {1000.f, 50.f}), "Loading the city...", st::kBodySize, st::kPaper);
}

// Creates the screens first, hands them to the manager, then fills them. The manager, store and
// city components must exist by now, because the fillers bind buttons to them.
void buildPanels(Menu& m) {
  eng::SceneObject& canvas = eng::ui::canvas(m.scene, menu::kCanvas);
  m.canvas = &canvas;
  game::MenuManager& mm = *m.manager;
  // The main menu and the store let the 3D scene show through; the others dim or cover it.
  eng::SceneObject& main = st::screen(canvas, "MenuPanel", true, eng::Color::clear());
  eng::SceneObject& store = st::screen(canvas, "StorePanel", false, eng::Color::clear());
  eng::SceneObject& cities = st::screen(canvas, "LevelSelectionPanel", false, {0.08f, 0.11f, 0.18f, 0.97f});
  eng::SceneObject& settings = st::screen(canvas, "SettingPanel", false);
  eng::SceneObject& quit = st::screen(canvas, "QuitPanel", false);
  eng::SceneObject& watch = st::screen(canvas, "WatchVideo", false);
  eng::SceneObject& loading = st::screen(canvas, "LoadingPanel", false, {0.1f, 0.16f, 0.26f, 1.f});
  mm.MenuPanel = main;
  mm.StorePanel = store;
  mm.LevelSelectionPanel = cities;
  mm.SettingPanel = settings;
  mm.QuitPanel = quit;
  mm.WatchVideo = watch;
  mm.LoadingPanel = loading;
  buildMainPanel(m, main);
  buildStorePanel(m, store);
  buildCityPanel(m, cities);
  buildSettingPanel(m, settings);
  buildQuitPanel(m, quit);
  buildWatchPanel(m, watch);
  buildLoadingPanel(loading);
}

}  // namespace

// Entry point. The art is prepared first because the builders below use its sprites and materials.
// Look and Menu are locals that end with this call, so anything that must last is kept by the
// scene's objects and components.
void buildMainMenuScene(eng::Scene& scene, const Content& data) {
  eng::Engine& engine = scene.engine();
  ensureArt(engine);
  WorldLook look(modelKit(engine));
  Menu m(data, scene);
  m.look = &look;
  addAdService(scene);
  addFrameRate(scene);

  // The components come before the builders: buildShowroom already appends to the store's list,
  // and the panels bind their buttons to all three.
  eng::SceneObject& controller = scene.createObject(menu::kController);
  m.manager = &controller.addComponent<game::MenuManager>();
  m.store = &controller.addComponent<game::StoreManager>();
  m.cities = &controller.addComponent<game::LevelSelection>();

  buildCameraAndLight(m);
  buildScenery(m);
  buildShowroom(m);
  buildPanels(m);
  // This has to follow the builders, as both pointers are null before. The manager's StoreElements
  // is the whole showroom, unlike the StoreManager's field of that name, which lists the buses one
  // by one.
  m.manager->StoreElements = *m.showroom;
  m.manager->MenuElements = *m.scenery;
  m.manager->backgroundMusic = addSound(scene, "MenuMusic", eng::BuiltinClip::MenuMusic, true, false, 0.6f);
  // MenuAudio works on the same source as the manager, so it can be added just after the music has
  // been created and assigned.
  controller.addComponent<game::MenuAudio>().music = m.manager->backgroundMusic;
}

}  // namespace content
