/*
 * Keeps one generator, created on first use from the system's random device, and draws indices
 * from it until it is reseeded.
 */
#include "passengers/passenger_random.h"

namespace game {

std::mt19937& passengerRandom() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

void seedPassengerRandom(std::uint32_t seed) { passengerRandom().seed(seed); }

int randomIndex(int count) {
  // Keeps an empty range, whose upper bound would be -1, away from the distribution.
  if (count <= 1) return 0;
  return std::uniform_int_distribution<int>(0, count - 1)(passengerRandom());
}

}  // namespace game
