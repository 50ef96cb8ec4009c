#include "city/conditions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art/scatter_hash.h"

namespace game {

namespace {
constexpr int kDay = 24 * 60;

float smooth(double from, double to, double t) {
  const double u = std::clamp((t - from) / (to - from), 0.0, 1.0);
  return static_cast<float>(u * u * (3.0 - 2.0 * u));
}
}  // namespace

std::optional<int> parseClock(std::string_view text) {
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1; };
  const int h1 = digit(0), h2 = digit(1), m1 = digit(3), m2 = digit(4);
  if (h1 < 0 || h2 < 0 || m1 < 0 || m2 < 0) return std::nullopt;
  const int hours = h1 * 10 + h2, minutes = m1 * 10 + m2;
  if (hours > 23 || minutes > 59) return std::nullopt;
  return hours * 60 + minutes;
}

std::optional<Weather> parseWeather(std::string_view text) {
  if (text == "clear") return Weather::Clear;
  if (text == "rain") return Weather::Rain;
  return std::nullopt;
}

std::string clockText(double minutes) {
  if (!std::isfinite(minutes)) minutes = 0.0;
  double m = std::fmod(std::floor(minutes), static_cast<double>(kDay));
  if (m < 0) m += kDay;
  const int whole = static_cast<int>(m);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
  return text;
}

Conditions conditionsFor(const ConditionsChoice& choice, std::uint32_t trip) {
  Conditions c;
  const std::uint32_t h = content::scatterHash(trip * 2654435761u + 0x51ed27u);
  // Trips start on the quarter hour; about one in three in the dark, one in three in the rain.
  c.startMinutes = choice.startMinutes.value_or(static_cast<int>((h % 96u) * 15u));
  c.weather = choice.weather.value_or((h >> 8) % 3u == 0u ? Weather::Rain : Weather::Clear);
  return c;
}

float daylight(double minutes) {
  double m = std::fmod(minutes, static_cast<double>(kDay));
  if (m < 0) m += kDay;
  return std::min(smooth(5.5 * 60, 7.5 * 60, m), 1.f - smooth(18.5 * 60, 20.5 * 60, m));
}

RoadGrip roadGrip(Weather weather) {
  // A wet road: about two thirds of the dry grip, and brakes that stop in some 40 % more road.
  return weather == Weather::Rain ? RoadGrip{0.65f, 0.7f} : RoadGrip{};
}

}  // namespace game
