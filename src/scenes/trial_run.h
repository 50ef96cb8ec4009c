#pragma once
// The game's data played headless for a few frames, as a trip would use it: what the loader
// accepts must also build and run. For `citybus --check-data` and the fuzzers.
#include <memory>
#include <string>

#include "data/content_set.h"

namespace content {

/// Builds `world` into a scene with physics, as a trip does, and runs `frames` frames of it.
void stepWorld(const World& world, int frames);

/// Loads "GamePlay" on a fresh headless engine and an in-memory store for city `city` (1-4) with
/// bus `bus` (a store position), and runs `frames` frames. Returns the name of the scene running
/// then ("GamePlay" unless the trip left it).
std::string playCity(std::shared_ptr<const Content> data, int city, int bus, int frames);

}  // namespace content
