#include "scenes/hud_builder.h"

#include <algorithm>


#include "art/game_art.h"
#include "bus/cabin_input.h"
#include "bus/comfort_bar.h"
#include "bus/dashboard_readout.h"
#include "bus/gear_selector.h"
#include "bus/mobile_control.h"
#include "hud/parking_hint.h"
#include "city/road_rules_judge.h"
#include "city/turn_signals.h"
#include "hud/key_help.h"
#include "hud/map_icon_visibility.h"
#include "hud/light_ahead.h"
#include "hud/mini_map_controller.h"
#include "platform/ui/ui_builder.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/driving_input.h"
#include "scenes/ui_style.h"
#include "scenes/view_switch.h"
#include "trip/game_manager.h"

namespace content {

using eng::RectLayout;
using eng::TextAlignment;
namespace st = style;

namespace {

// Dots of the way on the map: enough for the longest stretch the map shows at 6 m apart.
constexpr int kWayDots = 64;

using namespace eng::anchor;

eng::Button& pedal(eng::SceneObject& parent, const char* name, glm::vec2 offset, glm::vec2 size, const char* word,
                   const eng::Color& face) {
  eng::Button& b = st::button(parent, name, RectLayout::box(kBottomRight, offset, size), word, face, 24.f);
  b.setPressedLook({{0.7f, 0.7f, 0.7f, 1.f}, {}});
  return b;
}

void buildCountdown(eng::SceneObject& hud, HudParts& parts) {
  eng::SceneObject& box = eng::ui::panel(hud, "Countdown", RectLayout::box(kTopLeft, {100.f, -20.f}, {210.f, 64.f}), st::kBand).object();
  st::label(box, "Caption", RectLayout{{0.f, 0.f}, {0.36f, 1.f}}, "TIME", st::kSmallSize, st::kMuted);
  parts.mins = &st::label(box, "mins", RectLayout{{0.34f, 0.f}, {0.62f, 1.f}}, "00", st::kHeadingSize, st::kPaper,
                          TextAlignment::MiddleRight);
  st::label(box, "Colon", RectLayout{{0.62f, 0.f}, {0.7f, 1.f}}, ":", st::kHeadingSize, st::kPaper);
  parts.secs = &st::label(box, "secs", RectLayout{{0.7f, 0.f}, {0.98f, 1.f}}, "00", st::kHeadingSize, st::kPaper,
                          TextAlignment::MiddleLeft);
}

void buildDashboard(eng::SceneObject& hud, HudParts& parts) {
  eng::SceneObject& dash =
      eng::ui::panel(hud, "Dashboard", RectLayout::box(kBottom, {0.f, 16.f}, {400.f, 120.f}), st::kBand).object();
  dash.addComponent<eng::Dashboard>();
  auto& readout = dash.addComponent<game::DashboardReadout>();
  readout.dashboard = dash.getComponent<eng::Dashboard>();
  readout.speed = &st::label(dash, "Speed", RectLayout::box({0.f, 1.f}, {14.f, -6.f}, {130.f, 64.f}), "0", 52.f, st::kPaper,
                             TextAlignment::MiddleRight);
  st::label(dash, "SpeedUnit", RectLayout::box({0.f, 1.f}, {148.f, -18.f}, {70.f, 40.f}), "km/h", st::kSmallSize, st::kMuted,
            TextAlignment::MiddleLeft);
  eng::SceneObject& gearBox =
      eng::ui::panel(dash, "GearBox", RectLayout::box({1.f, 1.f}, {-14.f, -10.f}, {70.f, 56.f}), {0.2f, 0.23f, 0.3f, 1.f}).object();
  readout.gear = &st::label(gearBox, "Gear", RectLayout::stretch(), "-", st::kHeadingSize, st::kPrimary);
  parts.clock = &st::label(dash, "Clock", RectLayout::box({0.f, 1.f}, {14.f, -8.f}, {90.f, 34.f}), "", st::kBodySize, st::kMuted,
                           TextAlignment::MiddleLeft);
  st::label(dash, "GearCaption", RectLayout::box({1.f, 1.f}, {-90.f, -18.f}, {80.f, 40.f}), "GEAR", st::kSmallSize, st::kMuted,
            TextAlignment::MiddleRight);
  readout.revs = &st::bar(dash, "Revs", RectLayout::box({0.f, 0.f}, {14.f, 44.f}, {372.f, 24.f}), "RPM", st::kPrimary);
  auto& comfort = dash.addComponent<game::ComfortBar>();
  comfort.passengerMode = &st::bar(dash, "Comfort", RectLayout::box({0.f, 0.f}, {14.f, 12.f}, {372.f, 28.f}), "COMFORT");
}

void buildMap(eng::SceneObject& hud, HudParts& parts) {
  eng::SceneObject& frame =
      eng::ui::panel(hud, "MapFrame", RectLayout::box(kTopRight, {-16.f, -16.f}, {256.f, 296.f}), st::kBand).object();
  eng::SceneObject& map = eng::ui::image(frame, "MapPanel", RectLayout::box(kTop, {0.f, -8.f}, {240.f, 240.f}), art::kMiniMap).object();
  parts.map = &map.addComponent<game::MiniMapController>();
  parts.mapPanel = &map;
  // The way's dots come first among the panel's children, so the icons are drawn over them.
  for (int i = 0; i < kWayDots; ++i) {
    eng::Image& dot = eng::ui::image(map, "WayDot", RectLayout::box({0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f}), art::kMapWayDot);
    dot.setRaycastTarget(false);
    dot.object().setActive(false);
    parts.wayDots.push_back(&dot.object());
  }
  // A scale bar in the map's top left corner, on a dark plate that reads on grass and on snow.
  const float scalePixels = 240.f * kMapScaleMetres / (2.f * kMapHalfView);
  eng::SceneObject& scalePlate = eng::ui::panel(map, "MapScalePlate", RectLayout::box({0.f, 1.f}, {4.f, -4.f}, {std::max(scalePixels, 44.f) + 8.f, 34.f}),
                                                {0.05f, 0.07f, 0.1f, 0.78f})
                                     .object();
  scalePlate.getComponent<eng::Panel>()->setRaycastTarget(false);
  eng::Image& scale = eng::ui::image(map, "MapScale", RectLayout::box({0.f, 1.f}, {8.f, -8.f}, {scalePixels, 4.f}), "");
  scale.setColor(st::kPaper);
  scale.setRaycastTarget(false);
  st::label(map, "MapScaleWord", RectLayout::box({0.f, 1.f}, {8.f, -12.f}, {80.f, 22.f}),
            std::to_string(static_cast<int>(kMapScaleMetres)) + " m", 15.f, st::kPaper, TextAlignment::MiddleLeft);
  // The icon templates double as the map's legend.
  eng::SceneObject& legend = eng::ui::group(frame, "Legend", RectLayout::box(kBottom, {0.f, 4.f}, {240.f, 36.f}));
  struct Entry {
    const char* name;
    const char* sprite;
    const char* word;
    eng::Image** slot;
  };
  const Entry entries[] = {{"BusIcon", art::kMapBus, "Bus", &parts.busIcon},
                           {"StopIcon", art::kMapStop, "Stop", &parts.stopIcon},
                           {"NextStopIcon", art::kMapNextStop, "Next", &parts.nextStopIcon}};
  float x = 4.f;
  for (const Entry& e : entries) {
    // Pivot in the middle: the map puts each icon copy's pivot on its object.
    RectLayout place = RectLayout::box({0.f, 0.5f}, {x + 16.f, 0.f}, {24.f, 24.f});
    place.pivot = {0.5f, 0.5f};
    eng::Image& icon = eng::ui::image(legend, e.name, place, e.sprite);
    icon.setRaycastTarget(false);
    *e.slot = &icon;
    st::label(legend, std::string(e.name) + "Word", RectLayout::box({0.f, 0.5f}, {x + 30.f, 0.f}, {50.f, 30.f}), e.word, 16.f,
              st::kMuted, TextAlignment::MiddleLeft);
    x += 80.f;
  }
  parts.stopIcon->setColor({1.f, 0.8f, 0.1f, 1.f});
}

/// Top centre: which stop is next and how far along the way; below it the next turn.
void buildGuidance(eng::SceneObject& hud, HudParts& parts) {
  eng::SceneObject& bar = eng::ui::panel(hud, "NextStopBar", RectLayout::box(kTop, {0.f, -92.f}, {560.f, 46.f}), st::kBand).object();
  bar.getComponent<eng::Panel>()->setRaycastTarget(false);
  parts.nextStopText = &st::label(bar, "NextStop", RectLayout::stretch(4.f), "", st::kBodySize, st::kPaper);
  bar.setActive(false);
  eng::SceneObject& turn = eng::ui::group(hud, "NextTurn", RectLayout::box(kTop, {0.f, -144.f}, {160.f, 72.f}));
  parts.turnArrow = &eng::ui::image(turn, "TurnArrow", RectLayout::box({0.f, 0.5f}, {4.f, 0.f}, {64.f, 64.f}), art::kTurnAhead);
  parts.turnArrow->setRaycastTarget(false);
  parts.turnText = &st::label(turn, "TurnDistance", RectLayout::box({1.f, 0.5f}, {-4.f, 0.f}, {88.f, 40.f}), "", st::kBodySize,
                              st::kPaper, TextAlignment::MiddleLeft);
}

/// The turn signal arrows over the dashboard's corners (clear of the gear lever's word plate),
/// the judge's notice line under the parking hint, and the light ahead beside the turn arrow.
void buildRoadRules(eng::SceneObject& hud, HudParts& parts) {
  auto& signals = hud.addComponent<game::TurnSignals>();
  parts.signals = &signals;
  eng::Button& left = st::iconButton(hud, "SignalLeft", RectLayout::box(kBottom, {-156.f, 142.f}, {72.f, 72.f}), art::kTurnLeft);
  left.addListener(eng::Handle<eng::Component>(&signals), "OnClickLeftSignal");
  eng::Button& right = st::iconButton(hud, "SignalRight", RectLayout::box(kBottom, {156.f, 142.f}, {72.f, 72.f}), art::kTurnRight);
  right.addListener(eng::Handle<eng::Component>(&signals), "OnClickRightSignal");
  signals.leftLamp = left.image();
  signals.rightLamp = right.image();

  eng::SceneObject& noticePanel =
      eng::ui::panel(hud, "RuleNotice", RectLayout::box(kTop, {0.f, -282.f}, {640.f, 46.f}), st::kBand).object();
  noticePanel.getComponent<eng::Panel>()->setRaycastTarget(false);
  auto& judge = hud.addComponent<game::RoadRulesJudge>();
  judge.signals = signals;
  judge.notice = &st::label(noticePanel, "Text", RectLayout::stretch(6.f), "", st::kBodySize, st::kPrimary);
  noticePanel.setActive(false);
  parts.judge = &judge;

  eng::SceneObject& head =
      eng::ui::panel(hud, "LightAhead", RectLayout::box(kTop, {-136.f, -140.f}, {48.f, 150.f}), {0.05f, 0.05f, 0.06f, 0.92f}).object();
  head.getComponent<eng::Panel>()->setRaycastTarget(false);
  auto& ahead = hud.addComponent<game::LightAhead>();
  ahead.panel = head;
  for (int i = 0; i < 3; ++i) {
    eng::Image& lamp = eng::ui::image(head, "Lamp", RectLayout::box(kTop, {0.f, -6.f - 38.f * static_cast<float>(i)}, {34.f, 34.f}), art::kLamp);
    lamp.setRaycastTarget(false);
    ahead.lamps[static_cast<std::size_t>(i)] = lamp;
  }
  ahead.metres = &st::label(head, "Metres", RectLayout::box(kBottom, {0.f, 2.f}, {48.f, 30.f}), "", 15.f, st::kPaper);
  head.setActive(false);
  parts.lightAhead = &ahead;
}

}  // namespace

HudParts buildHud(eng::SceneObject& uiRoot, game::GameManager& flow) {
  HudParts parts;
  eng::SceneObject& hud = eng::ui::group(uiRoot, "DrivingHud", RectLayout::stretch());
  parts.hud = &hud;

  // Top: pause, countdown, key help.
  parts.pause = &st::iconButton(hud, "Pause", RectLayout::box(kTopLeft, {20.f, -20.f}, {64.f, 64.f}), art::kPause);
  st::onClick(*parts.pause, flow, &game::GameManager::OnClickPause);
  buildCountdown(hud, parts);
  // Under the map: the other view (the driver's seat) and back.
  parts.viewSwitch = &hud.addComponent<ViewSwitch>();
  parts.view = &st::button(hud, "View", RectLayout::box(kTopRight, {-124.f, -324.f}, {148.f, 52.f}), "VIEW", st::kSecondary, 24.f);
  st::onClick(*parts.view, *parts.viewSwitch, &ViewSwitch::OnClickView);
  // Held: a look at the kerb side, where the doors open onto the pavement.
  parts.viewSwitch->lookRightButton =
      &st::button(hud, "LookRight", RectLayout::box(kTopRight, {-16.f, -324.f}, {100.f, 52.f}), "SIDE >", st::kSecondary, 22.f);
  eng::SceneObject& help = eng::ui::panel(hud, "KeyHelp", RectLayout::box(kTop, {20.f, -24.f}, {500.f, 44.f}), st::kBand).object();
  help.getComponent<eng::Panel>()->setRaycastTarget(false);
  eng::Text& helpText = st::label(help, "Text", RectLayout::stretch(6.f), game::KeyHelp::kKeys, 16.f, st::kPaper);
  parts.keyHelp = &help;
  // Under the next-stop line and the turn arrow, when the bus stands near a stop's box but not
  // in it: which way, how far.
  eng::SceneObject& hintPanel =
      eng::ui::panel(hud, "ParkingHint", RectLayout::box(kTop, {0.f, -222.f}, {520.f, 76.f}), st::kBand).object();
  hintPanel.getComponent<eng::Panel>()->setRaycastTarget(false);
  auto& hint = hud.addComponent<game::ParkingHint>();
  hint.panel = hintPanel;
  // Room for two lines ("... to your left, 12 m ahead - line up with it").
  hint.label = &st::label(hintPanel, "Text", RectLayout::stretch(8.f), "", st::kBodySize, st::kGo);
  hintPanel.setActive(false);

  buildMap(hud, parts);
  buildGuidance(hud, parts);
  buildDashboard(hud, parts);
  buildRoadRules(hud, parts);

  // Bottom right: pedals and the gear lever. With the steering buttons and the dashboard they
  // share the bottom edge of a 4:3 tablet's canvas, about 1100 reference pixels wide.
  auto& controls = hud.addComponent<eng::DrivingControls>();
  auto& pedals = hud.addComponent<eng::DrivingInput>();
  pedals.controls = controls;
  auto& keyHelp = hud.addComponent<game::KeyHelp>();
  keyHelp.help = help;
  keyHelp.text = helpText;
  keyHelp.input = pedals;
  auto& input = hud.addComponent<game::CabinInput>();
  input.controls = controls;
  input.flow = flow;
  pedals.throttleButton = pedal(hud, "Throttle", {-24.f, 24.f}, {110.f, 200.f}, "GAS", st::kGo);
  pedals.brakeButton = pedal(hud, "Brake", {-146.f, 24.f}, {110.f, 150.f}, "BRAKE", st::kDanger);
  auto& lever = hud.addComponent<game::GearSelector>();
  eng::SceneObject& gearArea = eng::ui::group(hud, "GearLever", RectLayout::box(kBottomRight, {-268.f, 24.f}, {70.f, 160.f}));
  lever.GearUpwards = eng::ui::image(gearArea, "GearUpwards", RectLayout::stretch(), art::kGearForward).object();
  lever.GearDownwards = eng::ui::image(gearArea, "GearDownwards", RectLayout::stretch(), art::kGearReverse).object();
  // Each word on a dark plate of its own: over grass, snow or a bright sky it still reads.
  const auto gearWord = [](eng::SceneObject& lever, const char* word, const eng::Color& colour) {
    eng::SceneObject& plate =
        eng::ui::panel(lever, "WordPlate", RectLayout::box({0.5f, 1.f}, {0.f, 28.f}, {104.f, 30.f}), st::kBand).object();
    plate.getComponent<eng::Panel>()->setRaycastTarget(false);
    st::label(plate, "Word", RectLayout::stretch(), word, st::kSmallSize, colour);
  };
  gearWord(*lever.GearUpwards, "DRIVE", st::kGo);
  gearWord(*lever.GearDownwards, "REVERSE", st::kDanger);
  lever.GearDownwards->setActive(false);
  // A see-through button over the lever pictures takes the taps.
  eng::Button& leverButton = eng::ui::button(gearArea, "GearChange", RectLayout::stretch());
  leverButton.image()->setColor(eng::Color::clear());
  leverButton.addListener(eng::Handle<eng::Component>(&lever), "GearChange");
  input.gearLever = lever;

  // Bottom left: steering by buttons or by the wheel, the horn, the scheme switch.
  eng::SceneObject& steer = eng::ui::group(hud, "SteerButtons", RectLayout::box(kBottomLeft, {24.f, 24.f}, {300.f, 140.f}));
  input.steerButtons = steer;
  pedals.leftButton = st::button(steer, "SteerLeft", RectLayout::box({0.f, 0.f}, {0.f, 0.f}, {140.f, 140.f}), "<", st::kSecondary, 64.f);
  pedals.rightButton = st::button(steer, "SteerRight", RectLayout::box({1.f, 0.f}, {0.f, 0.f}, {140.f, 140.f}), ">", st::kSecondary, 64.f);
  eng::Button& wheel = st::iconButton(hud, "SteeringWheel", RectLayout::box(kBottomLeft, {24.f, 24.f}, {240.f, 240.f}), art::kSteeringWheel);
  wheel.object().setActive(false);
  input.wheelButton = wheel;

  auto& scheme = hud.addComponent<game::MobileControl>();
  parts.horn = &st::iconButton(hud, "Horn", RectLayout::box(kBottomLeft, {110.f, 184.f}, {96.f, 96.f}), art::kHorn);
  parts.horn->addListener(eng::Handle<eng::Component>(&flow), "OnClickHorn");
  scheme.hornButton = parts.horn->object();
  eng::SceneObject& schemes = eng::ui::panel(hud, "SteeringScheme", RectLayout::box(kTopLeft, {20.f, -100.f}, {210.f, 180.f}), st::kBand).object();
  st::label(schemes, "Caption", RectLayout::box(kTop, {0.f, -2.f}, {200.f, 28.f}), "STEERING", 17.f, st::kMuted);
  const char* words[] = {"BUTTONS", "TILT", "WHEEL"};
  for (int i = 0; i < 3; ++i) {
    eng::Button& b = st::button(schemes, std::string("Scheme") + words[i],
                                RectLayout::box(kTop, {0.f, -30.f - 48.f * static_cast<float>(i)}, {190.f, 44.f}), words[i],
                                st::kSecondary, 20.f);
    st::onClick(b, scheme, &game::MobileControl::ChangeController, static_cast<std::int32_t>(i));
    input.schemeButtons[static_cast<std::size_t>(i)] = b;
    // The on-screen controls take a new scheme when they are next enabled: do that now.
    b.addListener([c = eng::Handle<eng::DrivingControls>(&controls)] {
      if (eng::DrivingControls* d = c.get(); d && d->enabled()) {
        d->setEnabled(false);
        d->setEnabled(true);
      }
    });
  }

  // The bus's messages, over the middle of the road ahead.
  parts.dialoguePanel = &st::messagePanel(uiRoot, "BusDialogue",
                                          RectLayout::box(kTop, {0.f, -96.f}, {900.f, 120.f}));
  uiRoot.addComponent<game::MapIconVisibility>().mapPanel = *parts.mapPanel;
  hud.setActive(false);
  return parts;
}

}  // namespace content
