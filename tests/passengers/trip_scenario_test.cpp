// Whole trips, headless: the bus's own rules drive the stops. The test only does what the
// player and the trip flow would: choose the route, drive, press Restart or Next.
#include "state/save_keys.h"
#include "stop_fixture.h"
#include "trip/game_controller.h"

namespace passenger_test {
namespace {

using game::BusStop;
using game::PassengerController;

class TripScenario : public StopWorld {
 protected:
  TripScenario() {
    ground();
    auto& gcObject = scene().createObject("Level controller");
    gc = &gcObject.addComponent<game::GameController>();
    gc->setEnabled(false);  // only its records are used: the stops look the last trip up there

    group = standing({6.f, 0.f, 6.f});
    pickObject = &kerbStop("Pick-up", "Start", {0.f, 0.f, 0.f});
    finalObject = &kerbStop("Final", "Finish", {0.f, 0.f, 60.f});
    wire(pick(), group);
    pick().gameController = eng::Handle<game::GameController>(gc);
    gc->pessengerPickPoints = {pickObject->handle()};
    game::CityPaths route;
    route.pessengerDropPoint = finalObject->handle();
    gc->cities.resize(1);
    gc->cities[0].cityPath = {route};

    busObject = &bus({0.f, 0.f, -40.f});
    frames(1);
  }

  /// A stop beside the road: its places stand on the kerb at the bus's door side; child 1 is
  /// also the stop's parking marker.
  eng::SceneObject& kerbStop(const std::string& name, const std::string& tag, glm::vec3 position) {
    auto& s = stop(name, tag, position);
    const glm::vec3 places[3] = {{7.f, 0.9f, -2.f}, {8.5f, 0.9f, 0.f}, {7.f, 0.9f, 2.f}};
    for (int i = 0; i < 3; ++i) s.child(i)->transform().setLocalPosition(places[i]);
    return s;
  }

  BusStop& pick() { return stopOf(*pickObject); }
  BusStop& finalStop() { return stopOf(*finalObject); }
  game::PlayerController& pc() { return busOf(*busObject); }

  /// Drives the bus straight to `to` at 8 m/s, as the vehicle kit would, and lets it stand.
  void driveTo(glm::vec3 to) {
    busObject->getComponent<eng::Rigidbody>()->setKinematic(true);
    for (int guard = 0; guard < 10000; ++guard) {
      const glm::vec3 at = busObject->transform().position();
      const glm::vec3 gap = to - at;
      const float step = 8.f * static_cast<float>(kFrame);
      if (glm::length(gap) <= step) {
        busObject->transform().setPosition(to);
        break;
      }
      busObject->transform().setPosition(at + glm::normalize(gap) * step);
      frames(1);
      if (pc().sitPessenger) expectSeated();
    }
    frames(5);
  }

  void expectSeated() {
    const auto& seats = pc().SeatPositsion;
    for (std::size_t i = 0; i < pick().psg.size(); ++i) {
      ASSERT_TRUE(near(pick().psg[i]->transform().position(), seats[i]->transform().position(), 0.05f)) << i;
    }
  }

  /// From the bus's arrival at the pick-up stop to its arrival at the final stop.
  Objects boardAndCarry() {
    store().write(game::keys::RouteSelected, 1);  // the route list: a route is chosen
    driveTo({0.f, 0.f, 0.f});
    EXPECT_EQ(store().read(game::keys::RouteSelected), 2) << "boarding began";
    EXPECT_EQ(pick().psg.size(), 6u);
    const Objects boarded = pick().psg;

    // They walk in by themselves: the clip carries them to waypoint 0, the walker on.
    seconds(14.5);
    for (const auto& p : boarded) {
      EXPECT_EQ(walker(p).currentWaypoint, PassengerController::kWaitingInSeat) << p->name() << " reached the end";
    }
    seconds(1.0);
    EXPECT_TRUE(pc().sitPessenger);
    expectSeated();
    seconds(3.0);
    for (const auto& p : boarded) EXPECT_EQ(walker(p).currentWaypoint, PassengerController::kSitDown);
    seconds(3.0);  // controls back at 20.7 s

    driveTo({0.f, 0.f, 60.f});
    EXPECT_EQ(pc().allPessengerList.size(), 0u) << "handed to the final stop";
    EXPECT_EQ(finalStop().psg, boarded) << "leaving the pick-up stop gave the bus its passengers";
    return boarded;
  }

  /// The drop-off, up to the passengers being hidden.
  void dropOff(const Objects& boarded) {
    for (const auto& p : boarded) EXPECT_TRUE(walker(p).outsideBus || walker(p).currentWaypoint < 0);
    float lowest = 10.f;
    for (int f = 0; f < 5 * 60; ++f) {
      frames(1);
      for (const auto& p : boarded) {
        const auto* box = p->getComponent<eng::BoxCollider>();
        lowest = std::min(lowest, p->transform().position().y - box->size().y * 0.5f);
      }
    }
    EXPECT_GT(lowest, -0.15f) << "nobody sinks through the ground on the way out";
    for (const auto& p : boarded) {
      EXPECT_EQ(walker(p).currentWaypoint, PassengerController::kWalkOutDone) << p->name();
      EXPECT_TRUE(p->activeSelf());
      // Standing beside the stop, on the kerb side of the bus.
      EXPECT_GT(p->transform().position().x, 3.f) << p->name();
    }
    seconds(1.2);
    for (const auto& p : boarded) EXPECT_FALSE(p->activeSelf()) << "hidden 6 s after the drop";
  }

  void expectWaiting(const Objects& boarded) {
    EXPECT_TRUE(pick().psg.empty());
    EXPECT_EQ(pick().count, 0);
    for (int i = 0; i < 3; ++i) {
      eng::SceneObject& p = *boarded[i];
      EXPECT_TRUE(p.activeSelf());
      EXPECT_EQ(p.transform().parent(), &group.parent->transform());
      EXPECT_TRUE(near(p.transform().position(), group.parent->child(i)->transform().position(), 0.05f));
      EXPECT_EQ(walker(boarded[i]).currentWaypoint, 0);
    }
    for (int i = 3; i < 6; ++i) EXPECT_FALSE(boarded[i]) << "the copies are gone";
  }

  game::GameController* gc = nullptr;
  Group group;
  eng::SceneObject* pickObject = nullptr;
  eng::SceneObject* finalObject = nullptr;
  eng::SceneObject* busObject = nullptr;
};

TEST_F(TripScenario, BoardCarryDropThenRestartAndNext) {
  // First trip, then Restart: the bus is put back at the start and the route chosen again.
  Objects boarded = boardAndCarry();
  dropOff(boarded);
  store().write(game::keys::Restart, 1);
  frames(1);
  EXPECT_EQ(store().read(game::keys::Restart), 0);
  expectWaiting(boarded);
  frames(60);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(near(boarded[i]->transform().position(), group.parent->child(i)->transform().position(), 0.05f))
        << "they stand and wait";
  }

  busObject->transform().setPosition({0.f, 0.f, -40.f});
  frames(5);
  boarded = boardAndCarry();
  dropOff(boarded);

  // Next, to another city: the finished trip's stops go, the passengers are back.
  store().write(game::keys::OldCity, 0);
  store().write(game::keys::OldPath, 0);
  store().write(game::keys::CurrentLevel, 2);
  store().write(game::keys::NewPlay, 1);
  frames(1);
  EXPECT_EQ(store().read(game::keys::NewPlay), 0);
  expectWaiting(boarded);
  EXPECT_FALSE(pickObject->activeSelf());
  EXPECT_FALSE(finalObject->activeSelf());
}

}  // namespace
}  // namespace passenger_test
