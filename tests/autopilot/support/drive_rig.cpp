/*
 * Puts one bus on the roads of a World with real physics and lets a DriveController steer it. The
 * constructor registers a scene whose builder lays out the solid boxes and the bus, then loads it,
 * which fills busObject and vehicle; most other methods rely on those pointers. Each step of
 * drive() reads the bus and the traffic, writes the controls, then ticks the engine, while a
 * counter on the bus adds up its hits.
 */
#include "drive_rig.h"

#include <cstdio>
#include <cstdlib>

#include "autopilot/scene_view.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/city_bus.h"
#include "platform/vehicle/player_tag.h"

namespace autopilot_test {

namespace {

// Counts onCollisionEnter calls, so a contact is counted when it begins and not for each frame it
// lasts. Setting RIG_DEBUG in the environment prints where each hit was.
class HitCounter : public eng::ComponentOf<HitCounter> {
 public:
  int hits = 0;
  void onCollisionEnter(const eng::Collision& c) override {
    ++hits;
    if (std::getenv("RIG_DEBUG")) {
      std::printf("hit %s at %.2f %.2f %.2f n=%.2f %.2f %.2f t=%.2f\n", c.other ? c.other->name().c_str() : "?", c.point.x, c.point.y, c.point.z,
                  c.normal.x, c.normal.y, c.normal.z, time().time());
    }
  }
};

void solid(eng::Scene& scene, const content::Box& box, const char* name) {
  eng::SceneObject& o = scene.createObject(name);
  o.transform().setPosition(box.center);
  o.transform().setEulerAngles({0.f, box.heading, 0.f});
  o.addComponent<eng::BoxCollider>(box.size);
}

}  // namespace

DriveRig::DriveRig(const content::World& world, const content::Place& busAt) {
  physics = &engine.emplaceService<eng::PhysicsWorld>(engine);
  engine.registerScene("Drive", [&](eng::Scene& scene) {
    for (const content::Box& tile : world.roadTiles()) solid(scene, tile, "Road");
    // Level ground round the roads, as the pavements' dropped corners give a turning bus.
    for (float x = -350.f; x <= 350.f; x += 175.f) {
      // Five by five slabs at a spacing equal to their width cover 437.5 m each way from the
      // origin; centred at -0.5 and 1 m thick, their tops lie at height 0.
      for (float z = -350.f; z <= 350.f; z += 175.f) solid(scene, {{x, -0.5f, z}, {175.f, 1.f, 175.f}, 0.f}, "Ground");
    }
    for (const content::Box& kerb : world.kerbs) solid(scene, kerb, "Kerb");
    for (const content::Box& b : world.buildings) solid(scene, b, "Building");
    busObject = &scene.createObject("Bus");
    busObject->setTag(std::string(eng::kPlayerTag));
    busObject->transform().setPosition(busAt.position + glm::vec3(0.f, 0.05f, 0.f));
    busObject->transform().setEulerAngles({0.f, busAt.heading, 0.f});
    // Steering like the store's middle buses.
    eng::VehicleSettings settings;
    settings.maxSteerAngle = 35.f;
    vehicle = &eng::equipCityBus(*busObject, settings);
    busObject->addComponent<HitCounter>();
  });
  engine.loadScene("Drive");
  // Let the suspension settle.
  engine.run(30, kFrame);
}

autopilot::BusState DriveRig::bus() const { return autopilot::readBus(*busObject); }
autopilot::BusGeometry DriveRig::geometry() const { return autopilot::readGeometry(*busObject); }

eng::SceneObject& DriveRig::addBlock(glm::vec3 position, float heading, glm::vec3 size) {
  eng::SceneObject& o = engine.scene().createObject("Block");
  o.setTag("Traffic");
  // The given position is where the block stands: one 1.5 m high has its centre lifted by 0.75 m,
  // so its underside rests at position.y.
  o.transform().setPosition(position + glm::vec3(0.f, size.y / 2.f, 0.f));
  o.transform().setEulerAngles({0.f, heading, 0.f});
  o.addComponent<eng::BoxCollider>(size);
  blocks.push_back(o.handle());
  return o;
}

void DriveRig::removeBlock(eng::SceneObject& block) { engine.scene().destroy(block); }

std::vector<autopilot::Obstacle> DriveRig::obstacles() { return autopilot::seeTraffic(engine.scene()); }

bool DriveRig::drive(autopilot::DriveController& driver, double seconds, const std::function<void()>& each) {
  const double end = engine.time().time() + seconds;
  while (engine.time().time() < end) {
    const auto traffic = obstacles();
    vehicle->controls() = driver.step(bus(), traffic, static_cast<float>(kFrame));
    // Arrival is tested before the tick, so the step that arrives writes its controls but is
    // neither simulated nor followed by a call of each.
    if (driver.arrived()) return true;
    engine.tick(kFrame);
    if (each) each();
  }
  return false;
}

int DriveRig::hits() const { return busObject->getComponent<HitCounter>()->hits; }

}  // namespace autopilot_test
