#include "hud/guidance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "data/next_stop.h"
#include "hud/make_map_object.h"
#include "hud/mini_map_controller.h"
#include "platform/ui/rect_transform.h"
#include "trip/game_controller.h"

namespace game {

namespace {

// A move this far in one frame is a jump (a restart, the next trip): plan afresh.
constexpr float kJump = 30.f;
// How far behind and ahead of the last known place the bus is looked for on the way, metres.
constexpr float kBehind = 15.f, kAhead = 60.f;
// Dots closer than this to the map's edge are left out, reference pixels.
constexpr float kDotInset = 4.f;

// Which child of each kind of stop is its green box.
int markerChild(Guidance::Goal goal) { return goal == Guidance::Goal::First ? 1 : 0; }

bool boxShown(const eng::SceneObject& stop, Guidance::Goal goal) {
  const eng::SceneObject* marker = stop.child(markerChild(goal));
  return marker && marker->activeInHierarchy();
}

float headingOf(const eng::SceneObject& o) { return o.transform().eulerAngles().y; }

}  // namespace

std::string Guidance::distanceText(float metres) {
  const int tens = static_cast<int>(std::round(std::max(0.f, metres) / 10.f));
  char buf[32];
  if (tens >= 100) {
    std::snprintf(buf, sizeof buf, "%.1f km", std::round(metres / 100.f) / 10.f);
  } else {
    std::snprintf(buf, sizeof buf, "%d m", tens * 10);
  }
  return buf;
}

std::string Guidance::describe(Goal goal, int midNumber, int midCount, const std::string& place, float metres) {
  std::string name;
  switch (goal) {
    case Goal::None:
      return {};
    case Goal::First:
      name = "First stop";
      break;
    case Goal::Mid:
      name = "Mid stop " + std::to_string(midNumber) + " of " + std::to_string(midCount);
      break;
    case Goal::Final:
      name = "Final stop";
      break;
  }
  if (goal != Goal::Mid && !place.empty()) name += ", " + place;
  return name + " \u00b7 " + distanceText(metres);
}

Guidance::Choice Guidance::chooseStop() const {
  const eng::Scene& s = scene();
  std::vector<eng::SceneObject*> stops;
  std::vector<content::StopSighting> seen;
  const auto sight = [&](eng::SceneObject* stop, content::StopTag tag, Goal goal, float rank) {
    stops.push_back(stop);
    seen.push_back({tag, stop->activeInHierarchy() && boxShown(*stop, goal), rank});
  };
  for (eng::SceneObject* stop : s.findAllWithTag("Start")) sight(stop, content::StopTag::Start, Goal::First, 0.f);
  // The route's mid stops in route order when the route is known, else as the scene lists them.
  // A served mid stop leaves the street, so the route's record says how many there are.
  std::vector<eng::SceneObject*> mids;
  GameController* gc = gameController.get();
  const CityPaths* route = gc ? gc->routeAt(gc->savedCity(), gc->savedRoute()) : nullptr;
  if (route) {
    for (const auto& m : {route->midStop1, route->midStop2}) {
      if (eng::SceneObject* o = m.get()) mids.push_back(o);
    }
  } else {
    for (eng::SceneObject* stop : s.findAllWithTag("Mid")) mids.push_back(stop);
  }
  int served = 0;
  for (eng::SceneObject* m : mids) {
    sight(m, content::StopTag::Mid, Goal::Mid, static_cast<float>(seen.size()));
    if (!seen.back().waiting) ++served;
  }
  // The final stop is the one in the street, whether or not its box still shows.
  for (eng::SceneObject* stop : s.findAllWithTag("Finish")) {
    stops.push_back(stop);
    seen.push_back({content::StopTag::Finish, true, 0.f});
  }
  const std::optional<std::size_t> next = content::nextStop(seen);
  if (!next) return {};
  switch (seen[*next].tag) {
    case content::StopTag::Start: return {Goal::First, stops[*next], 0, 0};
    case content::StopTag::Mid: return {Goal::Mid, stops[*next], served + 1, static_cast<int>(mids.size())};
    case content::StopTag::Finish: return {Goal::Final, stops[*next], 0, 0};
  }
  return {};
}

void Guidance::planFrom(const eng::SceneObject& bus, const eng::SceneObject& stop) {
  const glm::vec3 from = bus.transform().position();
  const glm::vec3 to = stop.transform().position();
  std::vector<glm::vec3> points;
  if (planner) points = planner->plan(from, headingOf(bus), to, headingOf(stop));
  // Off the map's roads: straight at the stop, which is still better than nothing.
  if (points.size() < 2) points = {glm::vec3(from.x, 0.f, from.z), glm::vec3(to.x, 0.f, to.z)};
  way_ = WayLine(std::move(points));
  const WayLine::Nearest n = way_.nearest(from, 0.f, kAhead);
  along_ = n.along;
  startGap_ = n.distance;
  ++plans_;
}

bool Guidance::behindBus(const eng::SceneObject& bus, const eng::SceneObject& stop, bool wasBacking) {
  // Within half a lane either side, and facing within 45 degrees of the stop's way.
  constexpr float kSide = 6.f, kFacing = 45.f;
  const eng::Transform& t = bus.transform();
  const glm::vec3 d = stop.transform().position() - t.position();
  const float ahead = glm::dot(d, t.forward()), side = glm::dot(d, t.right());
  const float turn = std::fmod(headingOf(bus) - headingOf(stop) + 540.f, 360.f) - 180.f;
  // Entered once the box is clearly behind; left only once the bus is past its middle again.
  const float near = wasBacking ? 0.f : -3.f;
  return ahead < near && ahead > -kBackUpRange && std::abs(side) < kSide && std::abs(turn) < kFacing;
}

void Guidance::update() {
  eng::SceneObject* bus = bus_.get(scene());
  const Choice choice = bus ? chooseStop() : Choice{};
  if (!choice.stop) {
    goal_ = Goal::None;
    target_.reset();
    way_ = WayLine();
    showTexts(choice);
    eng::setActiveIfAlive(nextStopMarker, false);
    return;
  }
  const glm::vec3 here = bus->transform().position();
  const bool newTarget = !(target_ == choice.stop) || goal_ != choice.goal;
  const bool jumped = glm::length(here - lastBus_) > kJump;
  lastBus_ = here;
  goal_ = choice.goal;
  target_ = choice.stop->handle();
  const bool wasBacking = backingUp_;
  backingUp_ = behindBus(*bus, *choice.stop, wasBacking && !newTarget && !jumped);
  if (backingUp_) {
    // Straight back to the box; planned afresh along the roads once the bus leaves it.
    const glm::vec3 to = choice.stop->transform().position();
    way_ = WayLine({glm::vec3(here.x, 0.f, here.z), glm::vec3(to.x, 0.f, to.z)});
    along_ = 0.f;
    startGap_ = 0.f;
    if (newTarget) iconOnTop();
  } else if (newTarget || jumped || way_.empty() || wasBacking) {
    planFrom(*bus, *choice.stop);
    if (newTarget) iconOnTop();
  } else {
    const WayLine::Nearest n = way_.nearest(here, along_ - kBehind, along_ + kAhead);
    // Planned from off the road, the way starts some way from the bus: only moving further off
    // counts as leaving it.
    startGap_ = std::min(startGap_, n.distance);
    if (n.distance > startGap_ + kOffWay) {
      planFrom(*bus, *choice.stop);
    } else {
      along_ = n.along;
    }
  }
  turn_ = backingUp_ ? Turn{} : way_.nextTurn(along_, std::min(kTurnRange, wayLeft()));
  if (eng::SceneObject* marker = nextStopMarker.get()) {
    marker->transform().setPosition(choice.stop->transform().position());
    if (!marker->activeSelf()) marker->setActive(true);
  }
  showTexts(choice);
}

void Guidance::iconOnTop() {
  // The map draws its icons in the order they were registered: the stops of a route shown
  // later would cover the next stop's icon, so it goes to the back of the list again.
  eng::SceneObject* marker = nextStopMarker.get();
  const MakeMapObject* maker = marker ? marker->getComponent<MakeMapObject>() : nullptr;
  eng::Image* icon = maker ? maker->iconImage.get() : nullptr;
  if (!icon) return;
  const auto& list = MiniMapController::mapObjects();
  const bool registered = std::any_of(list.begin(), list.end(), [&](const MapObject& m) { return m.owner.get() == marker; });
  if (!registered || list.back().owner.get() == marker) return;
  MiniMapController::RemoveMapObject(*marker);
  MiniMapController::RegisterMapObject(*marker, *icon);
}

void Guidance::showTexts(const Choice& choice) {
  std::string place;
  if (GameController* gc = gameController.get(); gc && choice.goal != Goal::None) {
    const int city = gc->savedCity();
    if (choice.goal == Goal::First) {
      if (const City* c = gc->cityAt(city)) place = c->startingCityName;
    } else if (const CityPaths* r = gc->routeAt(city, gc->savedRoute())) {
      place = r->endCityName;
    }
  }
  if (eng::Text* t = nextStopText.get()) {
    std::string line = describe(choice.goal, choice.midNumber, choice.midCount, place, wayLeft());
    if (backingUp_) line += " behind";
    t->setText(line);
    if (eng::Transform* bar = t->object().transform().parent()) {
      const bool shown = choice.goal != Goal::None;
      if (bar->object().activeSelf() != shown) bar->object().setActive(shown);
    }
  }
  if (eng::Image* arrow = turnArrow.get()) {
    const std::string& sprite = backingUp_                     ? backSprite
                                : turn_.side == Turn::Side::Left  ? leftSprite
                                : turn_.side == Turn::Side::Right ? rightSprite
                                                                  : aheadSprite;
    arrow->setSprite(sprite.empty() ? aheadSprite : sprite);
  }
  if (eng::Text* t = turnText.get()) {
    t->setText(backingUp_ ? std::string("reverse") : turn_.side == Turn::Side::None ? std::string() : distanceText(turn_.distance));
  }
}

void Guidance::lateUpdate() {
  if (goal_ == Goal::None || way_.empty()) {
    hideLine();
    return;
  }
  drawLine();
}

void Guidance::onDisable() { hideLine(); }

void Guidance::hideLine() {
  for (const auto& d : lineDots) eng::setActiveIfAlive(d, false);
}

void Guidance::drawLine() {
  eng::Camera* camera = mapCamera.get();
  eng::SceneObject* panelObject = mapPanel.get();
  const auto* panel = panelObject ? panelObject->getComponent<eng::RectTransform>() : nullptr;
  if (!camera || !panel) {
    hideLine();
    return;
  }
  const auto c = panel->worldCorners();
  const float w = panel->width(), h = panel->height();
  float s = along_ + kDotSpacing;
  for (const auto& handle : lineDots) {
    eng::SceneObject* dot = handle.get();
    if (!dot) continue;
    bool shown = s <= way_.length();
    if (shown) {
      const glm::vec3 v = camera->worldToViewportPoint(way_.pointAt(s));
      const float x = c[0].x + v.x * w, y = c[0].y + v.y * h;
      shown = x > c[0].x + kDotInset && x < c[2].x - kDotInset && y > c[0].y + kDotInset && y < c[1].y - kDotInset;
      if (shown) dot->transform().setPosition({x, y, 0.f});
    }
    if (dot->activeSelf() != shown) dot->setActive(shown);
    s += kDotSpacing;
  }
}

}  // namespace game
