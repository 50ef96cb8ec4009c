/*
 * Adds the stops of both trips to the base city as JSON, then sends that text through the content
 * parser, so the tests' world passes the same parsing as any other; a failed parse ends at
 * ENG_CHECK.
 */
#include "small_world.h"

#include <nlohmann/json.hpp>

#include "platform/scene/check.h"
#include "small_city.h"

namespace autopilot_test {

using nlohmann::json;

std::string smallWorldJson() {
  json w = small_city::base();
  for (const json& s : {
           // Madrid's trip: north from s through c, to Berlin's gate.
           small_city::stop("mid_a", "Mid", "end", "s", "c", 80),
           small_city::stop("mid_b", "Mid", "end", "c", "n", 80),
           small_city::stop("berlin_end", "Finish", "end", "c", "n", 200),
           // Berlin's trip: south from n, to Madrid's gate.
           small_city::stop("mid_c", "Mid", "end", "n", "c", 80),
           small_city::stop("mid_d", "Mid", "end", "n", "c", 160),
           small_city::stop("madrid_end", "Finish", "end", "n", "c", 240),
       }) {
    w["stops"].push_back(s);
  }
  return w.dump();
}

const content::World& smallWorld() {
  // Parsed on the first call and kept until the process ends, so the tests share one const world.
  static const content::World world = [] {
    auto loaded = content::parseWorld(smallWorldJson(), "small world");
    ENG_CHECK(loaded.ok(), loaded.error().c_str());
    return std::move(loaded).value();
  }();
  return world;
}

}  // namespace autopilot_test
