#pragma once
// The random source of the stops (which template a copy is made from) and of the walkers
// (which drop place they head for). One generator for the run; tests seed it for repeatable
// runs.
#include <cstdint>
#include <random>

namespace game {

std::mt19937& passengerRandom();
/// Seeds the generator (tests, repeatable demo runs).
void seedPassengerRandom(std::uint32_t seed);
/// A uniform integer in [0, count); 0 when count <= 1.
int randomIndex(int count);

}  // namespace game
