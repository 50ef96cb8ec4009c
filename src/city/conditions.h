#pragma once
// When and in what weather a trip is driven: the trip's start time (a clock on the HUD that
// runs on with the game) and clear or rain, each fixed or "as it comes" (varied from trip to
// trip). Pure rules; CityConditions applies them to the scene.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class Weather { Clear, Rain };

/// What the player (settings file) or the command line fixed; unset parts vary by trip.
struct ConditionsChoice {
  std::optional<int> startMinutes;  ///< minutes after midnight, 0..1439
  std::optional<Weather> weather;
};

struct Conditions {
  int startMinutes = 12 * 60;
  Weather weather = Weather::Clear;
};

/// "HH:MM" (00:00 to 23:59) to minutes after midnight; nullopt for anything else.
std::optional<int> parseClock(std::string_view text);
/// "clear" or "rain"; nullopt for anything else.
std::optional<Weather> parseWeather(std::string_view text);
/// Minutes after midnight (any number, wrapped to a day) as "HH:MM".
std::string clockText(double minutes);

/// The conditions of the `trip`th trip (0, 1, ...) of a run: what `choice` fixes, the rest
/// picked by the trip number (the same number always gives the same trip).
Conditions conditionsFor(const ConditionsChoice& choice, std::uint32_t trip);

/// How much daylight there is at a time of day, 0 (night) to 1 (full day): dawn from 05:30 to
/// 07:30, dusk from 18:30 to 20:30.
float daylight(double minutes);

/// Road grip and braking as a share of the dry road's.
struct RoadGrip {
  float tyres = 1.f;
  float brakes = 1.f;
};
RoadGrip roadGrip(Weather weather);

/// The run's choice and how many trips it has begun: an engine service, kept across scenes.
struct TripConditions {
  ConditionsChoice choice;
  std::uint32_t trips = 0;
};

}  // namespace game
