#pragma once
// The whole game in miniature, built from the game's real components over the small test city:
// the start-up loader, a plain menu scene (main menu, bus store with two buses, city selection)
// and a gameplay scene with the trip flow's panels, the route list, the HUD's countdown and
// comfort bar, two buses and the stops of two trips. No traffic, no driver's walk, no art: what
// is left is what the autopilot reads and taps, named as the real scenes name it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/world.h"
#include "platform/ads/local_ad_network.h"
#include "platform/scene/engine.h"

namespace autopilot_test {

struct MiniGameOptions {
  /// Keys in the save store before the game starts (an earlier run's save).
  std::vector<std::pair<std::string, int>> saved;
  /// Price of the store's second bus.
  float secondBusPrice = 150.f;
  /// Unlock prices of the route positions.
  std::vector<std::int32_t> routePrices{0, 500};
  /// Countdown of every route, seconds.
  float routeSeconds = 400.f;
};

class MiniGame {
 public:
  explicit MiniGame(MiniGameOptions options = {});
  ~MiniGame();
  MiniGame(const MiniGame&) = delete;
  MiniGame& operator=(const MiniGame&) = delete;

  const content::World& map() const;
  int cash() { return engine.store().read("TotalCash"); }

  eng::Engine engine;
  eng::LocalAdNetwork* ads = nullptr;

 private:
  void buildMenu(eng::Scene& scene);
  void buildGamePlay(eng::Scene& scene);
  MiniGameOptions options_;
};

}  // namespace autopilot_test
