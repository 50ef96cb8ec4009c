#pragma once
// The walking driver of the trip intro. At scene start it holds the bus in cut-scene mode and
// starts walking 1 s later; when it reaches the "DriverPoint" trigger beside the door it opens
// the door, fades the screen, swaps itself for the seated driver figure and leaves; the bus
// gives the player the controls 8.7 s after the arrival. Runs once per loading of the scene.
// Times are seconds of scaled game time.
#include "platform/scene/engine.h"

namespace eng {
class AnimationController;
}

namespace game {

class PlayerController;

class Driver : public eng::ComponentOf<Driver> {
 public:
  static constexpr const char* kDriverPointTag = "DriverPoint";

  // Scene references.
  /// Walking figure's animation; triggers "Walking" and "DoorOpen". The walk moves the figure.
  eng::Handle<eng::AnimationController> driverAnim;
  /// Screen-fade overlay; bool "isTrue" (true = to black).
  eng::Handle<eng::AnimationController> camFade;
  /// Raised when the driver reaches the door; the bus lowers it after reacting.
  bool iSDoorClose = false;
  /// Seated driver figure: child 0 of the "DriverPoint" object reached. Set on arrival.
  eng::Handle<eng::SceneObject> driver;
  /// The bus, found when the scene starts.
  eng::Handle<PlayerController> pController;
  /// Hidden when the intro starts; nothing shows it again.
  eng::Handle<eng::SceneObject> buttonCanvus;

  /// Starts after the level setup has shown the chosen bus.
  int executionOrder() const override { return 10; }
  void start() override;
  void onTriggerEnter(eng::Collider& other) override;
  const eng::CallTable& callTable() const override;

 private:
  void Walking();
  void DoorOpen();
  void FadeCameraOn();
  void FadeCameraOff();
};

}  // namespace game
