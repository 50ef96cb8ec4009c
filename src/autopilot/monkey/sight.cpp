/*
 * Takes a snapshot of the running game and can print it as one log line. look() gathers the clock,
 * the store, the screen, the bus and the fade into a Sight, and keeps nothing between calls.
 * Whatever is absent leaves its fields at their defaults: without a UI service no panel is shown,
 * without a bus nothing is drivable and the gear reads forward.
 */
#include "autopilot/monkey/sight.h"

#include <algorithm>
#include <cstdio>

#include "autopilot/scene_view.h"
#include "autopilot/screen.h"
#include "bus/fade_veil.h"
#include "bus/player_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "trip/load_menu.h"

namespace autopilot {

namespace {

constexpr const char* kHud = "DrivingHud";
constexpr const char* kCash = "TotalCash";
constexpr const char* kStation = "IsStationBackground";

// The order here becomes the order of Sight::panels, whose front the tester takes as the current
// panel, so pause wins when several are up. The pointers lead into `w`, which must outlive the
// result.
std::vector<const Names*> tripPanels(const Vocabulary& w) {
  return {&w.trip.pause, &w.trip.midStop, &w.trip.complete, &w.trip.failed, &w.trip.loading, &w.trip.routeList};
}

std::vector<const Names*> menuPanels(const Vocabulary& w) {
  // Static because their addresses are returned; plain locals would leave dangling pointers.
  static const Names quit{"QuitPanel"}, setting{"SettingPanel"}, watch{"WatchVideo"};
  return {&w.menu.menuPanel, &w.menu.storePanel, &w.menu.citiesPanel, &quit, &setting, &watch};
}

}  // namespace

bool Sight::inTrip() const { return scene == game::kGamePlayScene; }

// Finds trip panels only, and only by the first name in their vocabulary list, since that is what
// look() stores.
bool Sight::shows(const std::string& panel) const {
  return std::find(panels.begin(), panels.end(), panel) != panels.end();
}

std::string Sight::summary() const {
  std::string s = scene + " t=";
  char number[32];
  std::snprintf(number, sizeof number, "%.2f", time);
  s += number;
  s += " [";
  for (std::size_t i = 0; i < allPanels.size(); ++i) s += (i ? "," : "") + allPanels[i];
  s += "]";
  if (inTrip()) {
    s += hud ? " hud" : " no-hud";
    s += !bus ? " no-bus" : drivable ? " drives" : " held";
    if (gear < 0) s += " reverse";
    std::snprintf(number, sizeof number, " veil=%.2f", veil);
    s += number;
    if (station != 0) s += " station=" + std::to_string(station);
  }
  // Printed only when time does not run at normal speed; a stopped clock shows as " scale=0".
  if (timeScale != 1.f) {
    std::snprintf(number, sizeof number, " scale=%g", timeScale);
    s += number;
  }
  s += " cash=" + std::to_string(cash);
  return s;
}

Sight look(eng::Engine& engine, const Vocabulary& words) {
  Sight s;
  s.scene = engine.scene().name();
  s.time = engine.time().time();
  s.realTime = engine.time().realtimeSinceStartup();
  s.timeScale = engine.time().timeScale();
  s.cash = engine.store().read(kCash);
  s.cashSaved = engine.store().hasKey(kCash);
  s.station = engine.store().read(kStation);
  if (const auto* ui = engine.findService<eng::UiSystem>()) {
    const Screen screen = Screen::capture(*ui);
    for (const Names* panel : tripPanels(words)) {
      if (!screen.showsAny(*panel)) continue;
      s.panels.push_back(panel->front());
      s.allPanels.push_back(panel->front());
    }
    for (const Names* panel : menuPanels(words)) {
      if (screen.showsAny(*panel)) s.allPanels.push_back(panel->front());
    }
    s.hud = screen.shows(kHud);
    for (const SeenButton& b : screen.buttons()) s.pressable += b.interactable ? 1 : 0;
    for (const SeenText& t : screen.texts()) {
      // Texts without a money sign are skipped, so a countdown or a route number is not taken for
      // an amount. Cutting at the first sign also drops digits before it: "2 x $ 500" is searched
      // from "$ 500".
      if (t.text.find('$') == std::string::npos) continue;
      // The amount after the money sign ("UNLOCK  $ 500", "$ 166").
      if (auto n = numberIn(std::string_view(t.text).substr(t.text.find('$')))) s.amounts.push_back(*n);
    }
  }
  if (eng::SceneObject* bus = findBus(engine.scene())) {
    s.bus = true;
    const auto* vehicle = bus->getComponent<eng::VehicleController>();
    const auto* body = bus->getComponent<eng::Rigidbody>();
    const auto* controller = bus->getComponent<game::PlayerController>();
    // A missing vehicle or body means the bus cannot be driven, while a missing player controller
    // does not count against it.
    s.drivable = vehicle && vehicle->isActiveAndEnabled() && body && !body->isKinematic() &&
                 !(controller && controller->iSCutScene);
    s.gear = vehicle ? vehicle->travelDirection() : 1;
  }
  if (const auto* veil = engine.scene().findObjectOfType<game::FadeVeil>()) s.veil = veil->alpha();
  return s;
}

}  // namespace autopilot
