#pragma once
// A small city for the autopilot's tests: nine junctions 300 m apart in a square grid, two
// lanes each way, the four cities' first stops and start places, one traffic loop, and the
// stops of two trips: Madrid's north through the middle to a final stop before Berlin, and
// Berlin's back south to one before Madrid (two mid stops each). It passes the same checks as
// the shipped map.
#include <string>

#include "data/world.h"

namespace autopilot_test {

/// The world as JSON text (for the loader) and parsed.
std::string smallWorldJson();
const content::World& smallWorld();

}  // namespace autopilot_test
