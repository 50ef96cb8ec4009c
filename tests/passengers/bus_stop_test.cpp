// The stop's rules: boarding, seating, the drops, the trigger volume, and the two resets.
#include <ostream>
#include <set>
#include <tuple>

#include "state/save_keys.h"
#include "stop_fixture.h"
#include "trip/game_controller.h"

namespace passenger_test {
namespace {

using game::BusStop;
using game::PassengerController;

bool sameRotation(glm::quat a, glm::quat b) { return std::fabs(glm::dot(a, b)) > 0.9999f; }

/// A pick-up stop with the standing group, a final stop, a bus parked away from both, and a
/// level controller that knows both stops (city 1, route 1) and a second city's first stop.
class TripWorld : public StopWorld {
 protected:
  explicit TripWorld(bool finalFirst = false) {
    ground();
    auto& gcObject = scene().createObject("Level controller");
    gc = &gcObject.addComponent<game::GameController>();
    gc->setEnabled(false);  // only its records are used here
    if (finalFirst) finalObject = &stop("Final", "Finish", {60.f, 0.f, 0.f});
    group = standing({-8.f, 0.f, -12.f});
    pickObject = &stop("Pick", "Start", {0.f, 0.f, -12.f}, 30.f);
    if (!finalFirst) finalObject = &stop("Final", "Finish", {60.f, 0.f, 0.f});
    otherPick = &stop("Other city's first stop", "Start", {-60.f, 0.f, 0.f});
    busObject = &bus({20.f, 0.f, 30.f});

    pick().gameController = eng::Handle<game::GameController>(gc);
    wire(pick(), group);
    gc->pessengerPickPoints = {pickObject->handle(), otherPick->handle()};
    game::CityPaths route;
    route.endCityName = "Berlin";
    route.pessengerDropPoint = finalObject->handle();
    gc->cities.resize(2);
    gc->cities[0].startingCityName = "Madrid";
    gc->cities[0].cityPath = {route};
    gc->cities[1].startingCityName = "Berlin";
    frames(1);
  }

  BusStop& pick() { return stopOf(*pickObject); }
  BusStop& finalStop() { return stopOf(*finalObject); }
  game::PlayerController& pc() { return busOf(*busObject); }

  /// What the bus does at the first stop: request the boarding and arm the stop.
  void board() {
    pick().isPlayer = true;
    pick().isInvokeSit = true;
    pick().ActivePlayers(pc().wayPointsList, pc().SeatPositsion);
    pick().player = busObject->handle();  // the capture itself is the trigger test's matter
    frames(1);
  }
  /// Walked in: inside the bus the figures are kinematic triggers (the walker's index 1).
  void walkedIn() {
    for (const auto& p : pick().psg) {
      p->getComponent<eng::Rigidbody>()->setUseGravity(false);
      p->getComponent<eng::Rigidbody>()->setKinematic(true);
      p->getComponent<eng::BoxCollider>()->setTrigger(true);
      walker(p).currentWaypoint = 5;
    }
  }
  /// Seated, carried, dropped at the final stop and hidden.
  void completeTrip() {
    board();
    walkedIn();
    pc().sitPessenger = true;
    frames(1);
    seconds(3.1);
    pc().allPessengerList = pick().psg;  // leaving the pick-up stop hands the list over
    pc().sitPessenger = false;
    finalStop().DropPessenger(pc().allPessengerList);
    frames(1);
    pc().isPessengerDrooped = true;
    frames(1);
    seconds(6.1);
  }

  game::GameController* gc = nullptr;
  Group group;
  eng::SceneObject* pickObject = nullptr;
  eng::SceneObject* finalObject = nullptr;
  eng::SceneObject* otherPick = nullptr;
  eng::SceneObject* busObject = nullptr;
};

TEST_F(TripWorld, BoardingAddsThreeCopiesAtSideAndStartsSixWalkersOnce) {
  board();
  auto& s = pick();
  ASSERT_EQ(s.psg.size(), 6u);
  EXPECT_EQ(s.tempList, pc().wayPointsList);
  EXPECT_EQ(s.seatsList, pc().SeatPositsion);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.psg[i], group.passengers[i]);

  const eng::Transform& side = pickObject->child(0)->transform();
  EXPECT_EQ(s.Side.get(), pickObject->child(0));
  const std::set<std::string> templates{"Standing 0", "Standing 1", "Standing 2"};
  for (int k = 0; k < 3; ++k) {
    eng::SceneObject& copy = *s.psg[3 + k];
    SCOPED_TRACE(copy.name());
    EXPECT_TRUE(templates.count(copy.name())) << "a copy of one of the standing passengers";
    EXPECT_TRUE(near(copy.transform().position(), side.position() + glm::vec3(1.f, 0.f, 2.f) * static_cast<float>(k)));
    EXPECT_TRUE(sameRotation(copy.transform().rotation(), side.rotation()));
    for (const auto& t : group.passengers) EXPECT_NE(&copy, t.get());
  }
  for (const auto& p : s.psg) {
    EXPECT_TRUE(walker(p).inSideBus);
    EXPECT_EQ(walker(p).wayPoints, pc().wayPointsList);
  }
  EXPECT_EQ(s.count, 6);
  EXPECT_FALSE(s.isPessengerGenrate);
  EXPECT_FALSE(s.isMoving);

  // Sent once: later frames do not send them again.
  for (const auto& p : s.psg) walker(p).inSideBus = false;
  frames(3);
  for (const auto& p : s.psg) EXPECT_FALSE(walker(p).inSideBus);
}

TEST_F(TripWorld, SeatedPassengersFollowTheirSeatsAndSitThreeSecondsLater) {
  board();
  walkedIn();
  auto& s = pick();
  walker(s.psg[0]).currentWaypoint = 3;  // one figure still on its way when the fade ends
  pc().sitPessenger = true;
  frames(1);
  auto seatedWell = [&] {
    for (std::size_t i = 0; i < s.psg.size(); ++i) {
      const eng::Transform& t = s.psg[i]->transform();
      const eng::Transform& seat = pc().SeatPositsion[i]->transform();
      EXPECT_TRUE(near(t.position(), seat.position())) << "passenger " << i;
      EXPECT_TRUE(sameRotation(t.rotation(), seat.rotation())) << "passenger " << i;
      EXPECT_EQ(t.parent(), &busObject->transform());
    }
  };
  seatedWell();
  for (const auto& p : s.psg) EXPECT_EQ(walker(p).currentWaypoint, PassengerController::kWaitingInSeat);
  EXPECT_FALSE(s.isInvokeSit);
  EXPECT_FALSE(s.loopClose);

  // The bus drives off and turns; they stay on their seats.
  for (int step = 0; step < 20; ++step) {
    busObject->transform().translate({0.f, 0.f, 0.5f});
    busObject->transform().setEulerAngles({0.f, 2.f * static_cast<float>(step), 0.f});
    frames(1);
    seatedWell();
  }
  // The index is forced once in a stop's life; afterwards the walkers keep what they set.
  walker(s.psg[1]).currentWaypoint = 6;
  frames(1);
  EXPECT_EQ(walker(s.psg[1]).currentWaypoint, 6);

  seconds(3.0 - 22.0 / 60.0 - 0.05);
  for (const auto& p : s.psg) EXPECT_NE(walker(p).currentWaypoint, PassengerController::kSitDown);
  seconds(0.1);
  for (const auto& p : s.psg) EXPECT_EQ(walker(p).currentWaypoint, PassengerController::kSitDown);
}

TEST_F(TripWorld, FinalStopWalksEverybodyOutOnceAndThePickUpStopHidesThem) {
  board();
  walkedIn();
  pc().sitPessenger = true;
  frames(1);
  seconds(3.1);
  const Objects carried = pick().psg;
  pc().sitPessenger = false;
  finalStop().DropPessenger(carried);
  EXPECT_TRUE(finalStop().dropPessenger);
  frames(1);

  Objects places;
  for (int i = 0; i < 3; ++i) places.push_back(finalObject->child(i)->handle());
  EXPECT_EQ(finalStop().stopSide, places);
  for (const auto& p : carried) {
    EXPECT_TRUE(walker(p).outsideBus);
    EXPECT_EQ(walker(p).currentWaypoint, PassengerController::kFirstWalkOutWaypoint);
    EXPECT_EQ(walker(p).dropPoints, places);
    EXPECT_TRUE(p->getComponent<eng::BoxCollider>()->enabled());
  }
  EXPECT_EQ(finalStop().count, 6);
  EXPECT_FALSE(finalStop().dropPessenger);

  // A drop already walked is not walked again.
  for (const auto& p : carried) walker(p).outsideBus = false;
  finalStop().dropPessenger = true;
  frames(1);
  for (const auto& p : carried) EXPECT_FALSE(walker(p).outsideBus);
  EXPECT_TRUE(finalStop().dropPessenger);

  // The bus signals the drop; the stop that holds the bus hides them 6 s later.
  pc().isPessengerDrooped = true;
  frames(1);
  EXPECT_FALSE(pc().isPessengerDrooped);
  seconds(5.9);
  for (const auto& p : carried) EXPECT_TRUE(p->activeSelf());
  seconds(0.2);
  for (const auto& p : carried) EXPECT_FALSE(p->activeSelf());
  EXPECT_TRUE(pick().isPessengersDroped);
  EXPECT_FALSE(finalStop().isPessengersDroped);

  // Having hidden them, the stop ignores the bus's flag.
  pc().isPessengerDrooped = true;
  frames(1);
  EXPECT_TRUE(pc().isPessengerDrooped);
}

TEST_F(TripWorld, MidStopDropSpawnsThreeAtWaypointTwoAndDestroysThemSevenSecondsLater) {
  auto& midObject = stop("Mid stop", BusStop::kMidTag, {40.f, 0.f, 0.f});
  auto& mid = stopOf(midObject);
  wire(mid, group);
  frames(1);

  const Objects& route = pc().wayPointsList;
  mid.DropPessengerAtMidStop(route);
  ASSERT_EQ(mid.newPsg.size(), 3u);
  EXPECT_EQ(mid.newWayPoints, route);
  const eng::Transform& at = route[2]->transform();
  for (int k = 0; k < 3; ++k) {
    const glm::vec3 offset{0.2f * static_cast<float>(k), -0.5f, 0.5f * static_cast<float>(k)};
    EXPECT_TRUE(near(mid.newPsg[k]->transform().position(), at.position() + offset)) << k;
    EXPECT_TRUE(sameRotation(mid.newPsg[k]->transform().rotation(), at.rotation())) << k;
  }
  const Objects spawned = mid.newPsg;
  frames(1);
  Objects places;
  for (int i = 0; i < 3; ++i) places.push_back(midObject.child(i)->handle());
  for (const auto& p : spawned) {
    EXPECT_TRUE(walker(p).outsideBus);
    EXPECT_EQ(walker(p).currentWaypoint, PassengerController::kMidStopWalkOutWaypoint);
    EXPECT_EQ(walker(p).wayPoints, route);
    EXPECT_EQ(walker(p).dropPoints, places);
  }
  EXPECT_EQ(mid.newCount, 3);
  EXPECT_FALSE(mid.isMidStop);

  seconds(6.9 - 1.0 / 60.0);
  for (const auto& p : spawned) EXPECT_TRUE(p);
  seconds(0.2);
  for (const auto& p : spawned) EXPECT_FALSE(p) << "destroyed; the handle reads empty";
  EXPECT_TRUE(mid.newPsg.empty());

  // Too short a list: nobody steps out, and it says why.
  eng::LogCapture log(engine.log());
  mid.DropPessengerAtMidStop({route[0], route[1]});
  frames(1);
  EXPECT_TRUE(mid.newPsg.empty());
  EXPECT_FALSE(mid.isMidStop);
  EXPECT_TRUE(log.contains("at least three waypoints"));
}

// The trigger volume: capture of the bus, hand-over of the list on leaving, and the reset
// flags, on a mid stop and on an ordinary one.
class StopVolume : public StopWorld, public ::testing::WithParamInterface<const char*> {};

TEST_P(StopVolume, MidStopsIgnoreTheBusAndTheResetFlags) {
  const bool isMid = std::string(GetParam()) == BusStop::kMidTag;
  ground();
  auto& marker = scene().createObject("Someone on board");
  auto& s = stop("Stop", GetParam(), {0.f, 0.f, 0.f});
  auto& b = bus({40.f, 0.f, 0.f});
  auto& stopRules = stopOf(s);
  stopRules.isPlayer = true;
  frames(2);
  busOf(b).allPessengerList = {marker.handle()};  // after the bus's start, which empties it

  b.transform().setPosition({0.f, 0.f, 0.f});
  frames(3);
  EXPECT_EQ(static_cast<bool>(stopRules.player), !isMid);
  EXPECT_EQ(stopRules.isPlayer, isMid);

  b.transform().setPosition({40.f, 0.f, 0.f});
  frames(3);
  // Leaving an ordinary stop hands over its list, here an empty one.
  EXPECT_EQ(busOf(b).allPessengerList.size(), isMid ? 1u : 0u);

  store().write(game::keys::Restart, 1);
  store().write(game::keys::NewPlay, 1);
  stopRules.count = 2;
  frames(1);
  EXPECT_EQ(store().read(game::keys::Restart), isMid ? 1 : 0);
  EXPECT_EQ(store().read(game::keys::NewPlay), isMid ? 1 : 0);
  EXPECT_EQ(stopRules.count, isMid ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Tags, StopVolume, ::testing::Values(BusStop::kMidTag, "Untagged"));

// A reset on a stop that has not boarded clears its flag and its count, nothing more.
struct UnboardedCase {
  std::string_view flag;
  bool busCaptured;
  int passengers;
};

class UnboardedReset : public TripWorld, public ::testing::WithParamInterface<UnboardedCase> {};

TEST_P(UnboardedReset, ClearsOnlyFlagAndCount) {
  const auto c = GetParam();
  auto& s = pick();
  for (int i = 0; i < c.passengers; ++i) s.psg.push_back(group.passengers[i % 3]);
  if (c.busCaptured) s.player = busObject->handle();
  s.count = 4;
  s.loopClose = false;
  pc().sitPessenger = true;
  const glm::vec3 before = group.passengers[0]->transform().position();
  store().write(game::keys::OldCity, 0);
  store().write(game::keys::CurrentLevel, 2);

  store().write(c.flag, 1);
  frames(1);
  EXPECT_EQ(store().read(c.flag), 0);
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.psg.size(), static_cast<std::size_t>(c.passengers));
  EXPECT_TRUE(pc().sitPessenger);
  EXPECT_FALSE(s.loopClose);
  EXPECT_EQ(group.passengers[0]->transform().parent(), &group.parent->transform());
  EXPECT_TRUE(near(group.passengers[0]->transform().position(), before, 0.05f));
  EXPECT_TRUE(pickObject->activeSelf()) << "no stop is hidden";
  EXPECT_TRUE(finalObject->activeSelf());
}

void PrintTo(const UnboardedCase& c, std::ostream* os) {
  *os << c.flag << (c.busCaptured ? ", bus captured, " : ", no bus, ") << c.passengers << " passengers";
}

INSTANTIATE_TEST_SUITE_P(Cases, UnboardedReset,
                         ::testing::Values(UnboardedCase{game::keys::Restart, false, 6},
                                           UnboardedCase{game::keys::Restart, true, 2},
                                           UnboardedCase{game::keys::NewPlay, false, 6},
                                           UnboardedCase{game::keys::NewPlay, true, 0}));

// After a completed trip, Restart or Next puts the pick-up stop back in its waiting state,
// whichever stop runs its frame first.
class CompletedTripReset : public TripWorld,
                           public ::testing::WithParamInterface<std::tuple<std::string_view, bool>> {
 protected:
  CompletedTripReset() : TripWorld(std::get<1>(GetParam())) {}
};

TEST_P(CompletedTripReset, StandingPassengersBackCopiesGone) {
  const std::string_view flag = std::get<0>(GetParam());
  const bool next = flag == game::keys::NewPlay;
  completeTrip();
  const Objects carried = pick().psg;
  ASSERT_EQ(carried.size(), 6u);
  for (const auto& p : carried) ASSERT_FALSE(p->activeSelf());
  const Objects busList = carried;  // what the bus held before its list was cleared
  pc().allPessengerList = busList;

  store().write(game::keys::OldCity, 0);
  store().write(game::keys::OldPath, 0);
  store().write(game::keys::CurrentLevel, 2);
  store().write(flag, 1);
  frames(1);

  EXPECT_EQ(store().read(flag), 0);
  EXPECT_TRUE(pick().psg.empty());
  EXPECT_EQ(pick().count, 0);
  EXPECT_FALSE(pc().sitPessenger);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    eng::SceneObject& p = *carried[i];
    const eng::Transform& place = group.parent->child(i)->transform();
    EXPECT_TRUE(p.activeSelf());
    EXPECT_EQ(p.transform().parent(), &group.parent->transform());
    EXPECT_TRUE(near(p.transform().position(), place.position(), 0.05f));
    EXPECT_TRUE(sameRotation(p.transform().rotation(), place.rotation()));
    EXPECT_FALSE(p.getComponent<eng::Rigidbody>()->isKinematic());
    EXPECT_TRUE(p.getComponent<eng::Rigidbody>()->useGravity());
    EXPECT_FALSE(p.getComponent<eng::BoxCollider>()->isTrigger());
    EXPECT_TRUE(p.getComponent<eng::BoxCollider>()->enabled());
    EXPECT_EQ(walker(carried[i]).currentWaypoint, 0);
  }
  // The copies are gone, and every list that held them reads empty there.
  for (int i = 3; i < 6; ++i) {
    EXPECT_FALSE(carried[i]);
    EXPECT_FALSE(pc().allPessengerList[i]);
    EXPECT_FALSE(finalStop().psg[i]);
  }
  EXPECT_TRUE(pc().allPessengerList[0]);
  // Next hides the finished trip's first and final stops; Restart leaves that to the trip flow.
  EXPECT_EQ(pickObject->activeSelf(), !next);
  EXPECT_EQ(finalObject->activeSelf(), !next);
  EXPECT_TRUE(otherPick->activeSelf());

  // The stop is ready to board again.
  pickObject->setActive(true);
  frames(1);
  board();
  EXPECT_EQ(pick().psg.size(), 6u);
  EXPECT_EQ(pick().count, 6);
}

INSTANTIATE_TEST_SUITE_P(FlagsAndOrder, CompletedTripReset,
                         ::testing::Combine(::testing::Values(game::keys::Restart, game::keys::NewPlay),
                                            ::testing::Bool()));

// A reset pressed while the passengers are still walking (Restart during boarding, Next before
// everybody has stepped off) leaves them standing: a walk left running would carry them from
// their waiting places back to the bus, across the city.
class ResetMidWalk : public TripWorld, public ::testing::WithParamInterface<std::tuple<std::string_view, bool>> {};

TEST_P(ResetMidWalk, PassengersStayAtTheirWaitingPlaces) {
  const auto [flag, walkingOut] = GetParam();
  board();
  if (walkingOut) {
    walkedIn();
    pc().sitPessenger = true;
    frames(1);
    seconds(3.1);
    pc().allPessengerList = pick().psg;
    pc().sitPessenger = false;
    finalStop().DropPessenger(pc().allPessengerList);
    frames(2);
  } else {
    seconds(1.0);
  }
  const Objects walkers = pick().psg;
  ASSERT_EQ(walkers.size(), 6u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(walkingOut ? walker(walkers[i]).outsideBus : walker(walkers[i]).inSideBus);

  store().write(game::keys::CurrentLevel, 1);
  store().write(flag, 1);
  frames(1);
  seconds(3.0);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const PassengerController& w = walker(walkers[i]);
    EXPECT_FALSE(w.inSideBus);
    EXPECT_FALSE(w.outsideBus);
    EXPECT_EQ(w.currentWaypoint, 0);
    const glm::vec3 at = walkers[i]->transform().position(), want = group.parent->child(i)->transform().position();
    EXPECT_LT(glm::length(at - want), 0.3f) << at.x << "," << at.y << "," << at.z << " want " << want.x << "," << want.y << "," << want.z;
  }
}

INSTANTIATE_TEST_SUITE_P(FlagsAndWalks, ResetMidWalk,
                         ::testing::Combine(::testing::Values(game::keys::Restart, game::keys::NewPlay),
                                            ::testing::Bool()));

// Next hides what the saved "OldCity" and "OldPath" name, checked against the lists.
struct HideCase {
  int oldCity, oldPath, currentLevel;
  bool pickHidden, otherHidden, finalHidden, warns;
};

class NextHides : public TripWorld, public ::testing::WithParamInterface<HideCase> {};

TEST_P(NextHides, TheFinishedTripsStops) {
  const auto c = GetParam();
  completeTrip();
  eng::LogCapture log(engine.log());
  store().write(game::keys::OldCity, c.oldCity);
  store().write(game::keys::OldPath, c.oldPath);
  store().write(game::keys::CurrentLevel, c.currentLevel);
  store().write(game::keys::NewPlay, 1);
  frames(1);
  EXPECT_EQ(store().read(game::keys::NewPlay), 0);
  EXPECT_EQ(pickObject->activeSelf(), !c.pickHidden);
  EXPECT_EQ(finalObject->activeSelf(), !c.finalHidden);
  EXPECT_EQ(otherPick->activeSelf(), !c.otherHidden);
  EXPECT_EQ(log.contains("stays shown"), c.warns);
  EXPECT_EQ(group.passengers[0]->transform().parent(), &group.parent->transform()) << "the reset itself ran";
}

void PrintTo(const HideCase& c, std::ostream* os) {
  *os << "OldCity " << c.oldCity << ", OldPath " << c.oldPath << ", CurrentLevel " << c.currentLevel;
}

INSTANTIATE_TEST_SUITE_P(Cases, NextHides,
                         ::testing::Values(HideCase{0, 0, 2, true, false, true, false},
                                           // The next trip starts from the same city: its first stop stays.
                                           HideCase{0, 0, 1, false, false, true, false},
                                           // A city without that route: only its first stop goes.
                                           HideCase{1, 0, 1, false, true, false, true},
                                           // Damaged saves name no entry: nothing is hidden, nothing breaks.
                                           HideCase{9, 0, 2, false, false, false, true},
                                           HideCase{-1, 0, 2, false, false, false, true},
                                           HideCase{0, 5, 2, true, false, false, true}));

TEST_F(TripWorld, ASecondTripFromTheSameStopIsHiddenAndWalkedOutAgain) {
  completeTrip();
  store().write(game::keys::Restart, 1);
  frames(1);
  completeTrip();
  for (const auto& p : pick().psg) EXPECT_FALSE(p->activeSelf()) << "hidden after the second drop too";
  // Each drop that is walked appends the stop's three places.
  const Objects& dropped = finalStop().psg;
  ASSERT_EQ(dropped.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(walker(dropped[i]).dropPoints.size(), i < 3 ? 6u : 3u) << i;
}

}  // namespace
}  // namespace passenger_test
