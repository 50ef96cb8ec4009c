#pragma once
#include "platform/scene/engine.h"

namespace eng {
class Dashboard;
class Image;
class Text;
}  // namespace eng

namespace game {

/// Writes the dashboard's speed, gear and revolutions into the HUD's labels and bar.
class DashboardReadout : public eng::ComponentOf<DashboardReadout> {
 public:
  eng::Handle<eng::Dashboard> dashboard;
  eng::Handle<eng::Text> speed;
  eng::Handle<eng::Text> gear;
  eng::Handle<eng::Image> revs;
  void update() override;
};

}  // namespace game
