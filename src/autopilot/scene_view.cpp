#include "autopilot/scene_view.h"

#include <algorithm>

#include "city/crossing_walker.h"
#include "city/traffic_lights.h"
#include "passengers/passenger_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"
#include "platform/vehicle/player_tag.h"
#include "platform/vehicle/vehicle_controller.h"

namespace autopilot {

namespace {

constexpr const char* kTrafficTag = "Traffic";

// Which child of each kind of stop is its green box.
int markerChild(StopKind kind) { return kind == StopKind::Start ? 1 : 0; }

struct Body {
  glm::vec3 size;
  glm::vec3 centre;  // world space
};

// The first enabled solid box on `o` or a shown part below it, depth first; null if none.
const eng::BoxCollider* solidBoxIn(const eng::SceneObject& o) {
  // A hidden object ends the search of its whole branch, so boxes on parts below it do not count.
  if (!o.activeInHierarchy()) return nullptr;
  for (const auto& c : o.components()) {
    const auto* box = dynamic_cast<const eng::BoxCollider*>(c.get());
    if (box && box->alive() && !box->isTrigger() && box->enabled()) return box;
  }
  for (const eng::Transform* child : o.transform().children()) {
    if (const eng::BoxCollider* box = solidBoxIn(child->object())) return box;
  }
  return nullptr;
}

// The solid box of a vehicle (on it or on a part below it); its trigger volumes are no body.
Body bodyOf(const eng::SceneObject& o, glm::vec3 fallback) {
  if (const eng::BoxCollider* box = solidBoxIn(o)) {
    const eng::Transform& t = box->object().transform();
    // The size is scaled but not turned: it stays along the object's own axes, while the centre is
    // moved into world space.
    return {box->size() * t.lossyScale(), t.transformPoint(box->center())};
  }
  // Without a solid box the object's own position stands in for the body's centre.
  return {fallback, o.transform().position()};
}

}  // namespace

eng::SceneObject* findBus(const eng::Scene& scene) { return scene.findWithTag(eng::kPlayerTag); }

BusState readBus(const eng::SceneObject& bus) {
  BusState s;
  s.position = bus.transform().position();
  s.heading = bus.transform().eulerAngles().y;
  if (const auto* body = bus.getComponent<eng::Rigidbody>()) s.speed = body->speed();
  if (const auto* vehicle = bus.getComponent<eng::VehicleController>()) {
    s.forwardSpeed = vehicle->forwardSpeed();
    s.travelDirection = vehicle->travelDirection();
  } else {
    // Without a vehicle controller there is no sign to read, so the body's plain speed is used and
    // the travel direction keeps its default.
    s.forwardSpeed = s.speed;
  }
  return s;
}

BusGeometry readGeometry(const eng::SceneObject& bus) {
  const auto* vehicle = bus.getComponent<eng::VehicleController>();
  // A bus without a controller is measured with default settings, so a geometry always comes back.
  const eng::VehicleSettings settings = vehicle ? vehicle->settings : eng::VehicleSettings{};
  return BusGeometry::from(settings, bodyOf(bus, {2.5f, 3.f, 12.f}).size);
}

std::vector<SeenStop> seeStops(const eng::Scene& scene) {
  std::vector<SeenStop> out;
  // The order of this table sets the order of the result: starts first, then mid stops, then
  // finishes.
  const std::pair<const char*, StopKind> kinds[] = {{"Start", StopKind::Start}, {"Mid", StopKind::Mid}, {"Finish", StopKind::Finish}};
  for (const auto& [tag, kind] : kinds) {
    for (eng::SceneObject* o : scene.findAllWithTag(tag)) {
      SeenStop s;
      s.object = o->handle();
      s.kind = kind;
      s.place.position = o->transform().position();
      s.place.heading = o->transform().eulerAngles().y;
      const eng::SceneObject* marker = o->child(markerChild(kind));
      // A stop that lacks the marker child counts as not waiting.
      s.waiting = marker && marker->activeInHierarchy();
      out.push_back(s);
    }
  }
  return out;
}

std::vector<Obstacle> seeTraffic(const eng::Scene& scene) {
  std::vector<Obstacle> out;
  for (eng::SceneObject* o : scene.findAllWithTag(kTrafficTag)) {
    Obstacle ob;
    // The fallback is about the size of a car: width, height, length in metres.
    const Body body = bodyOf(*o, {1.8f, 1.5f, 4.5f});
    ob.position = body.centre;
    ob.heading = o->transform().eulerAngles().y;
    // Half width and half length on the ground; height is left out. The fallback car gives 0.9 by
    // 2.25.
    ob.halfSize = {body.size.x / 2.f, body.size.z / 2.f};
    // An object without a rigid body keeps the default speed of an Obstacle.
    if (const auto* body = o->getComponent<eng::Rigidbody>()) ob.speed = body->speed();
    out.push_back(ob);
  }
  return out;
}

std::vector<Obstacle> seePeople(const eng::Scene& scene, const eng::SceneObject* bus) {
  std::vector<Obstacle> out;
  for (const game::PassengerController* walker : scene.findObjectsOfType<game::PassengerController>()) {
    const eng::SceneObject& o = walker->object();
    if (bus && o.transform().isChildOf(bus->transform())) continue;
    const Body body = bodyOf(o, {0.5f, 1.7f, 0.35f});
    Obstacle ob;
    ob.position = body.centre;
    ob.heading = o.transform().eulerAngles().y;
    ob.halfSize = {body.size.x / 2.f, body.size.z / 2.f};
    if (const auto* b = o.getComponent<eng::Rigidbody>()) ob.speed = b->speed();
    out.push_back(ob);
  }
  // People walking over a crossing (waiting on the pavement, they are no one's way); their
  // bodies follow them, so their pace is the walk's.
  for (const game::CrossingWalker* walker : scene.findObjectsOfType<game::CrossingWalker>()) {
    if (!walker->walking()) continue;
    const eng::SceneObject& o = walker->object();
    const Body body = bodyOf(o, {0.5f, 1.7f, 0.35f});
    Obstacle ob;
    ob.position = body.centre;
    ob.heading = o.transform().eulerAngles().y;
    // Room for a step either way: a driver gives people on foot a wide berth.
    ob.halfSize = {body.size.x / 2.f + 0.5f, body.size.z / 2.f + 0.5f};
    ob.speed = game::TrafficLights::kWalkPace;
    out.push_back(ob);
  }
  return out;
}

}  // namespace autopilot
