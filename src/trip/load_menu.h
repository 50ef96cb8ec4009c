#pragma once
// The start-up scene's loader: keeps the screen awake and opens the menu 3 s later.
#include "platform/scene/engine.h"

namespace game {

inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kGamePlayScene = "GamePlay";

class LoadMenu : public eng::ComponentOf<LoadMenu> {
 public:
  /// Scaled seconds from scene start to the menu request.
  static constexpr double kDelay = 3.0;

  void start() override;
  void LoadLevel();
  const eng::CallTable& callTable() const override;
};

}  // namespace game
