#pragma once
// A small city for the autopilot's tests: nine junctions 300 m apart in a square grid, two
// lanes each way, the four cities' first stops and start places, two mid stops and a final
// stop, and one traffic loop. It passes the same checks as the shipped map.
#include <string>

#include "content/world.h"

namespace autopilot_test {

/// The world as JSON text (for the loader) and parsed.
std::string smallWorldJson();
const content::World& smallWorld();

}  // namespace autopilot_test
