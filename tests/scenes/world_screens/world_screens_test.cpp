// The city as a player sees it, drawn through the real window pipeline (Mesa's software
// renderer behind SDL's offscreen driver). Each view is written as a PNG in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "art/models.h"
#include "data/content_set.h"
#include "data/road_graph.h"
#include "passengers/walk_limits.h"
#include "platform/app/application.h"
#include "platform/render/camera.h"
#include "platform/render/render_services.h"
#include "scenes/world_builder.h"
#include "shell/desktop_app.h"
#include "shell/screenshot.h"

namespace content {
namespace {

// Draws the city from nine views and checks that each picture shows something. The content is
// loaded once, on first use, and shared by views(), which places the cameras from city and stop
// positions, and by buildShowcase(), which fills a scene for one view. Each test picks its view by
// index, lets the desktop app draw two frames and save a PNG, then reads the file back and
// compares pixels. The test names come from views() too, so the content is needed before the first
// test runs.
const Content& shipped() {
  static const Content c = [] {
    auto loaded = loadContent(CITYBUS_SOURCE_DIR "/assets", game::boardingWalkLimits());
    // ASSERT can only be used in a function that returns nothing, so this is an EXPECT.
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    return std::move(loaded).value();
  }();
  return c;
}

// Eye and target are world positions and fov is in degrees. The name goes into both the PNG's file
// name and the test's name, so it must be unique and hold only letters, digits and underscores.
struct View {
  std::string name;
  glm::vec3 eye, target;
  float fov = 55.f;
};

// The city with the store's buses lined up at Madrid's start, traffic on its loops and people
// at the first stop, seen from `view`.
void buildShowcase(eng::Scene& scene, const View& view) {
  const Content& c = shipped();
  WorldOptions options;
  options.stopsActive = true;
  options.routeGuidesActive = false;
  WorldObjects w = buildWorld(scene, c.world, options);
  if (!w.routeGuides.empty()) w.routeGuides[0]->setActive(true);

  const CityPlaces& madrid = c.world.cities[0];
  const glm::vec3 ahead = headingVector(madrid.busStartSpwan.heading), right = rightOf(ahead);
  // Buses stand 16 apart along the street, with the odd ones moved 3.5 to the left so they don't
  // hide each other: bus 3 is 48 ahead and 3.5 left.
  for (std::size_t i = 0; i < c.store.buses.size(); ++i) {
    BusModel bus = buildBus(scene, c.store.buses[i], static_cast<int>(i));
    const glm::vec3 p = madrid.busStartSpwan.position + ahead * (16.f * static_cast<float>(i)) -
                        right * (i % 2 ? 3.5f : 0.f);
    bus.root->transform().setPosition(p);
    bus.root->transform().setEulerAngles({0, madrid.busStartSpwan.heading, 0});
    if (i == 0) {
      bus.door->transform().setLocalEulerAngles({0, -80.f, 0});
      // Passengers in their seats, as the stop pins them.
      for (std::size_t k = 0; k < 6 && k < bus.seats.size(); ++k) {
        FigureModel f = buildFigure(scene, passengerStyle(static_cast<int>(k) + 3), "Seated", bus.seats[k]);
        poseSeated(f, 10.f);
      }
      if (bus.seatedDriver) bus.seatedDriver->setActive(true);
    }
  }
  // A car, a taxi, a van and a truck parked on the far side of the street.
  for (int k = 0; k < 4; ++k) {
    // The index doubles as the kind, so this relies on the first four values of TrafficKind.
    TrafficModel v = buildTrafficVehicle(scene, static_cast<TrafficKind>(k), k);
    // Vehicle 0 stands 12 behind the start and vehicle 3 stands 42 behind, all 10.5 to the left
    // and turned to face the other way.
    v.root->transform().setPosition(madrid.busStartSpwan.position - ahead * (12.f + 10.f * static_cast<float>(k)) -
                                    right * 10.5f);
    v.root->transform().setEulerAngles({0, madrid.busStartSpwan.heading + 180.f, 0});
  }
  const RoadGraph graph(c.world);
  // Counts on across the loops, so vehicles that follow one another get different variants.
  int variant = 0;
  for (const TrafficLoop& loop : c.world.traffic) {
    const DrivePath path = graph.loopPath(loop);
    for (const TrafficVehicle& v : loop.vehicles) {
      // Walk the loop to the vehicle's starting offset.
      float left = v.offset;
      // Takes each segment's length off the offset until the rest fits: an offset of 25 over
      // segments of 10 and 20 leaves 15, so the car stands 15/20 along the second. Written as k +
      // 1 < size because size - 1 would wrap round on an empty path.
      for (std::size_t k = 0; k + 1 < path.points.size(); ++k) {
        const glm::vec3 a = path.points[k], b = path.points[k + 1];
        const float len = glm::length(b - a);
        // A zero length is skipped, as it would divide by zero below and give no direction to
        // face.
        if (left <= len && len > 0.f) {
          TrafficModel car = buildTrafficVehicle(scene, trafficKind(v.kind), variant++);
          car.root->transform().setPosition(a + (b - a) * (left / len));
          car.root->transform().setEulerAngles({0, headingOf(b - a), 0});
          break;
        }
        left -= len;
      }
    }
  }
  const Stop& first = c.world.stops[static_cast<std::size_t>(madrid.pessengerPickPoint)];
  for (int i = 0; i < 6; ++i) {
    FigureModel f = buildFigure(scene, passengerStyle(i), "Passenger" + std::to_string(i));
    const Place side = c.world.stopChildPlace(first, 0);
    f.root->transform().setPosition(side.position + glm::vec3(0, 0, 1.2f * static_cast<float>(i)));
    f.root->transform().setEulerAngles({0, side.heading + 180.f, 0});
  }
  FigureModel driver = buildFigure(scene, driverStyle(), "Driver");
  driver.root->transform().setPosition(madrid.driverSpwan.position);
  driver.root->transform().setEulerAngles({0, madrid.driverSpwan.heading, 0});

  auto& cam = scene.createObject("Camera");
  cam.transform().setPosition(view.eye);
  cam.transform().lookAt(view.target);
  auto& camera = cam.addComponent<eng::Camera>();
  camera.setFieldOfView(view.fov);
  camera.setClipPlanes(0.3f, 1200.f);
}

std::vector<View> views() {
  const Content& c = shipped();
  const Place bus = c.world.cities[0].busStartSpwan;
  const glm::vec3 ahead = headingVector(bus.heading), right = rightOf(ahead), up(0, 1, 0);
  const Stop& stop = c.world.stops[static_cast<std::size_t>(c.world.cities[0].pessengerPickPoint)];
  const Place berlin = c.world.cities[1].busStartSpwan;
  // Most cameras are set relative to a bus start or a stop, so they follow when the data moves;
  // "centre" uses fixed coordinates. A view without a last number gets the default fov.
  return {
      {"chase", bus.position - ahead * 16.f + up * 5.5f, bus.position + ahead * 20.f + up * 1.f},
      {"buses", bus.position + right * 9.f + ahead * 30.f + up * 2.5f, bus.position + ahead * 18.f + up * 1.5f, 60.f},
      {"stop", stop.place.position + right * 14.f - ahead * 12.f + up * 7.f, stop.place.position + right * 3.f, 60.f},
      {"aerial", bus.position + glm::vec3(-150, 170, -150), bus.position + glm::vec3(40, 0, 60), 60.f},
      {"snow", berlin.position - headingVector(berlin.heading) * 18.f + up * 6.f,
       berlin.position + headingVector(berlin.heading) * 40.f, 60.f},
      {"centre", glm::vec3(-40, 30, -160), glm::vec3(0, 10, 0), 60.f},
      {"busfront", bus.position + ahead * 11.f + right * 7.f + up * 2.2f, bus.position + up * 1.4f, 50.f},
      {"cabin", bus.position + up * 2.5f + ahead * 4.6f - right * 0.2f, bus.position - ahead * 4.f + up * 1.f, 70.f},
      {"traffic", bus.position - ahead * 18.f - right * 4.f + up * 2.f, bus.position - ahead * 34.f - right * 10.f, 55.f},
  };
}

class WorldScreens : public ::testing::TestWithParam<int> {
 protected:
  // SDL reads these when it starts, so they are set before the app runs; the last argument
  // replaces a value already in the environment.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_P(WorldScreens, ViewShowsSkyAboveAndCityBelow) {
  const View view = views()[static_cast<std::size_t>(GetParam())];
  const auto shot = std::filesystem::path(CITYBUS_BINARY_DIR) / ("world-" + view.name + ".png");
  // Removes the picture of an earlier run, which could otherwise be read back as if this run had
  // drawn it.
  std::filesystem::remove(shot);
  eng::Engine engine;
  engine.emplaceService<eng::Application>(engine.log());
  eng::installRenderServices(engine);
  engine.registerScene("Showcase", [&](eng::Scene& s) { buildShowcase(s, view); });
  engine.loadScene("Showcase");
  shell::DesktopOptions options;
  options.frames = 2;
  options.screenshotFile = shot.string();
  ASSERT_EQ(shell::runDesktop(engine, options), 0);
  shell::Image image;
  ASSERT_TRUE(shell::readPng(shot.string(), image));
  // Not a blank frame: the bottom row holds the city (not one flat colour), and it differs
  // from the top of the frame.
  const shell::Rgb top = image.at(image.width / 2, 2), bottom = image.at(image.width / 2, image.height - 3);
  // Packs each colour into one number so that a single comparison covers all three channels: (1,
  // 2, 3) becomes 66051.
  EXPECT_NE(top.r * 65536 + top.g * 256 + top.b, bottom.r * 65536 + bottom.g * 256 + bottom.b) << view.name;
  // Counts colour changes between neighbouring samples along the row, not different colours. The
  // channel differences must add up to more than 12: from (100, 100, 100) to (105, 105, 105) is 15
  // and counts, to (104, 104, 104) is 12 and does not.
  int distinct = 0;
  shell::Rgb prev = image.at(0, image.height - 3);
  for (int x = 1; x < image.width; x += 8) {
    const shell::Rgb p = image.at(x, image.height - 3);
    if (std::abs(p.r - prev.r) + std::abs(p.g - prev.g) + std::abs(p.b - prev.b) > 12) ++distinct;
    prev = p;
  }
  EXPECT_GT(distinct, 2) << view.name;
}

// The range gives 0 to 8, one for each entry of views(). A new view is not drawn until the end is
// raised, and a removed one would leave an index past the end.
INSTANTIATE_TEST_SUITE_P(Views, WorldScreens, ::testing::Range(0, 9), [](const auto& info) {
  return views()[static_cast<std::size_t>(info.param)].name;
});

}  // namespace
}  // namespace content
