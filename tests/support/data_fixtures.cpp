/*
 * Loads asset files as text or JSON, and extends the small test city with the later stops and some
 * scenery.
 */
#include "data_fixtures.h"

#include <fstream>
#include <sstream>

#include "small_city.h"

namespace content::test {

using nlohmann::json;

std::string assetText(const std::string& name) {
  std::ifstream in(std::string(CITYBUS_SOURCE_DIR) + "/assets/" + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The flags make bad JSON throw and let the assets contain comments. A file that can't be opened
// reads as empty text, which throws here too.
json assetJson(const std::string& name) { return json::parse(assetText(name), nullptr, true, true); }

json smallWorld() {
  json w = small_city::base();
  for (const json& s : {small_city::stop("mid_a", "Mid", "end", "s", "c", 80),
                        small_city::stop("london_end", "Finish", "end", "s", "c", 200),
                        small_city::stop("mid_b", "Mid", "end", "c", "e", 150)}) {
    w["stops"].push_back(s);
  }
  // Half of 0.45 above -0.075 puts the top at 0.15, the height the tree stands at.
  w["kerbs"] = json::array({{{"center", {150, -0.075, 150}}, {"size", {100, 0.45, 100}}, {"heading", 0}}});
  w["trees"] = json::array({{{"position", {100, 0.15, 100}}, {"kind", "pine"}, {"height", 8}}});
  w["lamps"] = json::array({small_city::place({-20, 0.15f, -20}, 0)});
  return w;
}

}  // namespace content::test
