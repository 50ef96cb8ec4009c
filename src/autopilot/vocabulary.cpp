/*
 * Lists what a city's button may be called: first the catalogue's name, if the 1-based number is
 * within its range, then numbered forms such as "City3", which any number gets.
 */
#include "autopilot/vocabulary.h"

#include "data/catalogue.h"

namespace autopilot {

Names MenuWords::city(int cityNumber) const {
  Names names;
  if (cityNumber >= 1 && cityNumber <= static_cast<int>(content::kStartingCities.size())) {
    names.emplace_back(content::kStartingCities[static_cast<std::size_t>(cityNumber - 1)]);
  }
  const std::string n = std::to_string(cityNumber);
  for (const char* stem : {"City", "city", "Level", "CityButton", "City_", "Level_"}) names.push_back(stem + n);
  return names;
}

}  // namespace autopilot
