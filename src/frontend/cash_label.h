#pragma once
#include "platform/scene/engine.h"

namespace eng {
class Text;
}  // namespace eng

namespace game {

/// Shows the saved cash as "$ 1234" in a label, every frame (the money format of every panel).
class CashLabel : public eng::ComponentOf<CashLabel> {
 public:
  eng::Handle<eng::Text> label;
  void update() override;
};

}  // namespace game
