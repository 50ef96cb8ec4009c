/*
 * Plays the intro as a chain of delayed calls: start() puts the bus into cut-scene mode and
 * schedules the walk, and touching the driver point schedules the door, the fade to black and the
 * swap. The bus found in start() is the one whose door opens later.
 */
#include "bus/driver.h"

#include "bus/player_controller.h"
#include "platform/anim/animation_controller.h"
#include "platform/physics/collider.h"

namespace game {

namespace {

// Intro, from scene start and from the arrival at the door.
constexpr double kWalkDelay = 1.0;
constexpr double kDoorOpenDelay = 1.0;
constexpr double kFadeOnDelay = 1.2;
constexpr double kFadeOffDelay = 5.0;

}  // namespace

void Driver::start() {
  pController = scene().findObjectOfType<PlayerController>();
  if (pController) pController->iSCutScene = true;
  iSDoorClose = false;
  invoke("Walking", kWalkDelay);
  if (buttonCanvus) buttonCanvus->setActive(false);
}

void Driver::onTriggerEnter(eng::Collider& other) {
  eng::SceneObject& point = other.object();
  if (!point.compareTag(kDriverPointTag)) return;
  driver = point.child(0);
  if (driverAnim) driverAnim->setTrigger("DoorOpen");
  // All three delays count from the arrival, not from one another: the door opens at 1.0 s, the
  // fade begins at 1.2 s and the swap comes at 5.0 s, 3.8 s into the fade.
  invoke("DoorOpen", kDoorOpenDelay);
  invoke("FadeCameraOn", kFadeOnDelay);
  iSDoorClose = true;
  invoke("FadeCameraOff", kFadeOffDelay);
}

void Driver::Walking() {
  if (driverAnim) driverAnim->setTrigger("Walking");
}

void Driver::DoorOpen() {
  if (pController) pController->BusDoorOpen();
}

void Driver::FadeCameraOn() {
  if (camFade) camFade->setBool("isTrue", true);
}

void Driver::FadeCameraOff() {
  if (driver) driver->setActive(true);
  if (camFade) camFade->setBool("isTrue", false);
  object().setActive(false);
}

const eng::CallTable& Driver::callTable() const {
  // These names match the strings given to invoke(), so renaming a step means changing both.
  static const auto table = eng::makeCallTable<Driver>({
      {"Walking", &Driver::Walking},
      {"DoorOpen", &Driver::DoorOpen},
      {"FadeCameraOn", &Driver::FadeCameraOn},
      {"FadeCameraOff", &Driver::FadeCameraOff},
  });
  return table;
}

}  // namespace game
