/*
 * Checks how a trip's start time and weather are read from text, chosen and brought into the
 * scene. The first tests call plain functions; the later ones set the TripConditions choice, then
 * create a CityConditions component, run frames and measure its effect on a braking bus and on the
 * shared RenderSettings.
 */
#include <gtest/gtest.h>
#include <set>

#include "city/city_conditions.h"
#include "city/conditions.h"
#include "platform/render/render_settings.h"
#include "platform/vehicle/bus_fixture.h"

namespace {

using game::Weather;

TEST(Conditions, ClockTextsAndWeatherWordsReadBothWays) {
  struct Case {
    const char* text;
    std::optional<int> minutes;
  } cases[] = {{"00:00", 0}, {"22:00", 22 * 60}, {"23:59", 23 * 60 + 59}, {"07:05", 7 * 60 + 5}, {"24:00", std::nullopt},
               {"12:60", std::nullopt}, {"7:05", std::nullopt}, {"07-05", std::nullopt}, {"", std::nullopt}, {"ab:cd", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(game::parseClock(c.text), c.minutes);
    // Asks whether a value is present, not whether it is non-zero, so "00:00" with 0 minutes is
    // also turned back into text.
    if (c.minutes) EXPECT_EQ(game::clockText(*c.minutes), c.text);
  }
  // 1501.9 minutes less a day of 1440 leaves 61.9; 01:01 means the fraction is dropped, not
  // rounded.
  EXPECT_EQ(game::clockText(24 * 60 + 61.9), "01:01") << "past midnight the clock goes round";
  EXPECT_EQ(game::parseWeather("rain"), Weather::Rain);
  EXPECT_EQ(game::parseWeather("clear"), Weather::Clear);
  EXPECT_EQ(game::parseWeather("snow"), std::nullopt);
}

TEST(Conditions, FixedPartsHoldAndTheRestVariesFromTripToTrip) {
  const game::ConditionsChoice fixed{22 * 60, Weather::Rain};
  std::set<int> starts;
  int rainy = 0;
  for (std::uint32_t trip = 0; trip < 60; ++trip) {
    const game::Conditions c = game::conditionsFor(fixed, trip);
    EXPECT_EQ(c.startMinutes, 22 * 60);
    EXPECT_EQ(c.weather, Weather::Rain);
    const game::Conditions varied = game::conditionsFor({}, trip);
    EXPECT_EQ(varied.startMinutes, game::conditionsFor({}, trip).startMinutes) << "the same trip, the same conditions";
    EXPECT_GE(varied.startMinutes, 0);
    EXPECT_LT(varied.startMinutes, 24 * 60);
    starts.insert(varied.startMinutes);
    rainy += varied.weather == Weather::Rain;
  }
  // Loose bounds over the 60 trips: at least 21 different start times and 9 to 39 rainy trips, so
  // neither part may stick to one value.
  EXPECT_GT(starts.size(), 20u);
  EXPECT_GT(rainy, 8);
  EXPECT_LT(rainy, 40);
}

TEST(Conditions, DaylightRisesAtDawnAndFallsAtDusk) {
  struct Case {
    const char* at;
    float low, high;
  } cases[] = {{"03:00", 0.f, 0.f}, {"06:30", 0.3f, 0.7f}, {"12:00", 1.f, 1.f}, {"19:30", 0.3f, 0.7f}, {"22:00", 0.f, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    // The optional is dereferenced unchecked, so each time in the table must be valid two-digit
    // text; "6:30" would give no value.
    const float d = game::daylight(*game::parseClock(c.at));
    EXPECT_GE(d, c.low);
    EXPECT_LE(d, c.high);
  }
}

/// A bus at 50 km/h on the test ground braking hard: metres to a standstill, in `weather`.
float brakingDistance(Weather weather) {
  vehicle_test::BusScene s;
  s.engine.emplaceService<eng::RenderSettings>();
  s.engine.emplaceService<game::TripConditions>().choice = {12 * 60, weather};
  auto& conditions = s.scene().createObject("Conditions").addComponent<game::CityConditions>();
  conditions.buses.emplace_back(*s.vehicle);
  s.frames(2);
  s.drive(1.f);
  s.runUntil([&] { return s.kmh() >= 50.f; }, 60.0);
  // Measured from where the brake goes on, so the run-up to 50 km/h stays out of the result.
  const float from = s.bus->transform().position().z;
  s.drive(0.f, 1.f);
  s.runUntil([&] { return s.speed() < 0.1f; }, 30.0);
  return s.bus->transform().position().z - from;
}

TEST(CityConditions, TheWetRoadStretchesTheBrakingDistance) {
  const float dry = brakingDistance(Weather::Clear), wet = brakingDistance(Weather::Rain);
  EXPECT_GT(dry, 5.f);
  EXPECT_GT(wet, dry * 1.25f) << "dry " << dry << " m, wet " << wet << " m";
}

TEST(CityConditions, NightDimsTheSceneAndTheLookComesBackAfter) {
  eng::Engine engine;
  auto& look = engine.emplaceService<eng::RenderSettings>();
  // A copy taken before the component exists, since look refers to the live service that the night
  // changes.
  const eng::Color daySun = look.sunColor;
  engine.emplaceService<game::TripConditions>().choice = {22 * 60, Weather::Rain};
  engine.registerScene("T", [](eng::Scene& s) { s.createObject("Conditions").addComponent<game::CityConditions>(); });
  engine.loadScene("T");
  engine.tick(1.0 / 60.0);
  EXPECT_LT(look.sunColor.r, daySun.r * 0.3f);
  EXPECT_LT(look.fogReach, 1.f);
  engine.registerScene("Empty", [](eng::Scene&) {});
  // Replaces the scene that holds the component while the settings service stays with the engine;
  // the day's look must be back after two ticks.
  engine.loadScene("Empty");
  engine.tick(1.0 / 60.0);
  engine.tick(1.0 / 60.0);
  EXPECT_FLOAT_EQ(look.sunColor.r, daySun.r);
  EXPECT_FLOAT_EQ(look.fogReach, 1.f);
}

}  // namespace
