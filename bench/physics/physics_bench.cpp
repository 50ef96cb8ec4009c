// Physics cost per 0.02 s step in a city-sized scene, and the bus's driving figures.
//
//   BM_PhysicsStep: the components' per-step work and the world step with the bus, 40 traffic
//     vehicles on their loops and 500 static colliders (target: median at most 0.25 ms).
//   BM_FrameWithOneStep: a whole engine frame around that step.
//   BM_BusFigures: 0-50 km/h time, braking distance from 50 km/h and turning circle, as counters.
#include <benchmark/benchmark.h>
#include "machine_floor.h"

#include <algorithm>
#include <cmath>

#include "bus/front_trigger.h"
#include "bus/wheel_rotation.h"
#include "platform/path/path_follower.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/city_bus.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

constexpr int kBlocks = 8;          // 8 x 8 city blocks
constexpr float kPitch = 60.f;      // metres from block to block
constexpr float kBlockSize = 44.f;  // the rest is road
constexpr int kStaticColliders = 500;
constexpr int kTraffic = 40;

// Keeps the bus circling slowly in the empty block in the middle.
class CircleDriver : public eng::ComponentOf<CircleDriver> {
 public:
  void fixedUpdate() override {
    auto& v = *object().getComponent<eng::VehicleController>();
    v.controls() = {v.speedKmh() < 15.f ? 0.5f : 0.f, 0.f, 0.6f, false};
  }
};

glm::vec3 blockCentre(int bx, int bz) {
  return {(bx - kBlocks / 2 + 0.5f) * kPitch, 0.f, (bz - kBlocks / 2 + 0.5f) * kPitch};
}

void buildCity(eng::Scene& s) {
  int statics = 0;
  auto addStatic = [&](glm::vec3 centre, glm::vec3 size) {
    auto& o = s.createObject("static");
    o.transform().setPosition(centre);
    o.addComponent<eng::BoxCollider>(size);
    ++statics;
  };
  // Ground: 4 x 4 tiles of 120 m.
  for (int x = 0; x < 4; ++x) {
    for (int z = 0; z < 4; ++z) addStatic({(x - 1.5f) * 120.f, -0.5f, (z - 1.5f) * 120.f}, {120.f, 1.f, 120.f});
  }
  // Buildings round the edge of every block but the middle one, until 500 colliders stand.
  const int middle = kBlocks / 2;
  for (int i = 0; statics < kStaticColliders; ++i) {
    const int block = i % (kBlocks * kBlocks);
    const int bx = block % kBlocks, bz = block / kBlocks;
    if (bx == middle && bz == middle) continue;
    const int slot = i / (kBlocks * kBlocks);
    const glm::vec3 c = blockCentre(bx, bz);
    const float along = -15.f + 10.f * static_cast<float>(slot % 4);
    const float side = slot < 4 ? -16.f : 16.f;
    addStatic(c + glm::vec3(along, 6.f, side), {8.f, 12.f, 8.f});
  }
  // Traffic: one car round each of 40 blocks, on the road ring 8 m outside the block.
  int cars = 0;
  for (int block = 0; cars < kTraffic; ++block) {
    const int bx = block % kBlocks, bz = block / kBlocks;
    if (bx == middle && bz == middle) continue;
    const glm::vec3 c = blockCentre(bx, bz);
    const float h = kBlockSize / 2 + 4.f;
    auto& car = s.createObject("car");
    car.setTag("Traffic");
    car.transform().setPosition(c + glm::vec3(-h, 0.f, 0.f));
    car.addComponent<eng::Rigidbody>(1200.f);
    car.addComponent<eng::BoxCollider>(glm::vec3(2.f, 1.5f, 4.5f), glm::vec3(0.f, 0.8f, 0.f));
    auto& path = car.addComponent<eng::PathFollower>();
    path.points = {c + glm::vec3(-h, 0, -h), c + glm::vec3(-h, 0, h), c + glm::vec3(h, 0, h), c + glm::vec3(h, 0, -h)};
    path.speed = 9.f;
    car.addComponent<game::FrontTrigger>();
    auto& front = s.createObject("front", &car);
    front.transform().setLocalPosition({0.f, 0.8f, 4.5f});
    front.addComponent<eng::BoxCollider>(glm::vec3(2.f, 1.5f, 4.f), glm::vec3(0.f), true);
    for (int w = 0; w < 4; ++w) {
      auto& wheel = s.createObject("wheel", &car);
      wheel.transform().setLocalPosition({w % 2 ? 0.9f : -0.9f, 0.4f, w < 2 ? 1.5f : -1.5f});
      wheel.addComponent<game::WheelRotation>();
    }
    ++cars;
  }
  auto& bus = s.createObject("bus");
  bus.setTag("Player");
  bus.transform().setPosition(blockCentre(middle, middle));
  eng::equipCityBus(bus);
  bus.addComponent<CircleDriver>();
}

struct City {
  eng::Engine engine;
  eng::PhysicsWorld& physics;
  City() : physics(engine.emplaceService<eng::PhysicsWorld>(engine)) {
    engine.registerScene("City", buildCity);
    engine.loadScene("City");
    engine.run(250, eng::Clock::kFixedStep);  // settle and get going
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  City city;
  eng::Scene& scene = city.engine.scene();
  auto& clock = city.engine.time();
  for (auto _ : state) {
    clock.setInFixedStep(true);
    scene.runFixedUpdates();
    city.physics.physicsStep(scene, eng::Clock::kFixedStep);
    clock.setInFixedStep(false);
  }
  state.counters["colliders"] = static_cast<double>(city.physics.colliderCount());
  state.counters["bodies"] = static_cast<double>(city.physics.bodyCount());
  bench::reportAgainstFloor(state);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FrameWithOneStep(benchmark::State& state) {
  City city;
  for (auto _ : state) city.engine.tick(eng::Clock::kFixedStep);
}
BENCHMARK(BM_FrameWithOneStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The driving figures of the default bus on a flat road, in game seconds and metres.
struct Road {
  eng::Engine engine;
  eng::SceneObject* bus = nullptr;
  eng::VehicleController* vehicle = nullptr;
  Road() {
    engine.emplaceService<eng::PhysicsWorld>(engine);
    engine.registerScene("Road", [this](eng::Scene& s) {
      for (int x = -2; x <= 2; ++x) {
        for (int z = -2; z <= 6; ++z) {
          auto& tile = s.createObject("ground");
          tile.transform().setPosition({200.f * x, -0.5f, 200.f * z});
          tile.addComponent<eng::BoxCollider>(glm::vec3(200.f, 1.f, 200.f));
        }
      }
      bus = &s.createObject("bus");
      vehicle = &eng::equipCityBus(*bus);
    });
    engine.loadScene("Road");
    engine.run(30, 1.0 / 60.0);
  }
  float kmh() const { return vehicle->speedKmh(); }
  template <class Done>
  double runUntil(Done done, double maxSeconds) {
    const double start = engine.time().time();
    while (engine.time().time() - start < maxSeconds && !done()) engine.tick(1.0 / 60.0);
    return engine.time().time() - start;
  }
};

void BM_BusFigures(benchmark::State& state) {
  double to50 = 0, brakeMetres = 0, brakeSeconds = 0, circle = 0, top = 0;
  for (auto _ : state) {
    {
      Road r;
      r.vehicle->controls() = {1.f, 0.f, 0.f, false};
      to50 = r.runUntil([&] { return r.kmh() >= 50.f; }, 60);
      const glm::vec3 from = r.bus->transform().position();
      r.vehicle->controls() = {0.f, 1.f, 0.f, false};
      brakeSeconds = r.runUntil([&] { return r.vehicle->speed() < 0.05f; }, 20);
      brakeMetres = glm::distance(from, r.bus->transform().position());
    }
    {
      Road r;
      r.vehicle->controls() = {1.f, 0.f, 0.f, false};
      r.runUntil([] { return false; }, 60);
      top = r.kmh();
    }
    {
      Road r;
      auto crawl = [&] { r.vehicle->controls() = {r.kmh() < 8.f ? 0.4f : 0.f, 0.f, 1.f, false}; };
      r.runUntil([&] { crawl(); return false; }, 15);
      float minX = 1e9f, maxX = -1e9f;
      r.runUntil([&] {
        crawl();
        minX = std::min(minX, r.bus->transform().position().x);
        maxX = std::max(maxX, r.bus->transform().position().x);
        return false;
      }, 40);
      circle = (maxX - minX) / 2.f;
    }
  }
  state.counters["0_50_kmh_s"] = to50;
  state.counters["brake_50_0_m"] = brakeMetres;
  state.counters["brake_50_0_s"] = brakeSeconds;
  state.counters["top_kmh"] = top;
  state.counters["turn_radius_m"] = circle;
}
BENCHMARK(BM_BusFigures)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
