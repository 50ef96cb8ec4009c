#pragma once
// Small components that the game's scenes are wired with: they show what the game's own
// components keep (the fade, the dashboard, cash, the showroom's and route list's button
// words), carry the keyboard and the on-screen pedals to the vehicle kit, and keep the
// cameras and effects where they belong. None of them makes a rule of the game.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/engine.h"
#include "platform/scene/held_tag.h"
#include "platform/vehicle/player_tag.h"

namespace eng {
class AnimationController;
class AudioSource;
class Button;
class Camera;
class Dashboard;
class DrivingControls;
class DrivingInput;
class Image;
class Text;
}  // namespace eng

namespace game {
class GameManager;
class GearSelector;
class LevelSelection;
class PlayerController;
class StoreManager;
}  // namespace game

namespace content {

/// Draws the screen fade of a fade controller (its ScreenFadeClip) as a black veil over
/// everything.
class FadeVeil : public eng::ComponentOf<FadeVeil> {
 public:
  eng::Handle<eng::AnimationController> fade;
  /// Panels the veil leaves in sight: the trip's result comes up while the drop-off's fade is
  /// still dark, and the player should not face a black screen at the moment of success.
  std::vector<eng::Handle<eng::SceneObject>> keepInSight;
  void onGUI() override;
  /// The veil's opacity now, 0..1.
  float alpha() const;
};

/// The cut-scene camera: keeps beside the shown bus (found by its "Player" tag), looking at its
/// door. Offsets are in the bus's own space (x right, y up, z ahead), metres.
class CutSceneCamera : public eng::ComponentOf<CutSceneCamera> {
 public:
  glm::vec3 offset{11.f, 3.4f, -1.f};
  glm::vec3 lookAt{1.2f, 1.3f, 3.f};
  void onEnable() override { lateUpdate(); }
  void lateUpdate() override;

 private:
  eng::HeldTag bus_{eng::kPlayerTag};
};

/// Writes the dashboard's speed, gear and revolutions into the HUD's labels and bar.
class DashboardReadout : public eng::ComponentOf<DashboardReadout> {
 public:
  eng::Handle<eng::Dashboard> dashboard;
  eng::Handle<eng::Text> speed;
  eng::Handle<eng::Text> gear;
  eng::Handle<eng::Image> revs;
  void update() override;
};

/// The cabin's other hands on the driving screen, beside the kit's pedal and steering input:
/// the on-screen wheel (dragged across, or turned by the arrow keys), the arrow keys standing
/// in for tilting the device, G for the gear lever, H for the horn; it shows the steering
/// buttons or the wheel as the scheme in use says and lights that scheme's button. Sits on the
/// HUD, so it rests while the HUD is hidden.
class CabinInput : public eng::ComponentOf<CabinInput> {
 public:
  eng::Handle<eng::DrivingControls> controls;
  /// The on-screen wheel (shown for the wheel scheme).
  eng::Handle<eng::Button> wheelButton;
  /// The steering buttons' group (shown for the button scheme).
  eng::Handle<eng::SceneObject> steerButtons;
  eng::Handle<game::GearSelector> gearLever;
  eng::Handle<game::GameManager> flow;
  /// The steering-scheme buttons (buttons, tilt, wheel): the one in use is lit.
  std::array<eng::Handle<eng::Button>, 3> schemeButtons;
  /// Degrees the arrow keys turn the on-screen wheel per second.
  float keyWheelRate = 360.f;

  /// After the kit's input, so the keys' stand-ins win over what it read.
  int executionOrder() const override { return -4; }
  void onDisable() override;
  void update() override;

 private:
  float wheelAngle_ = 0.f;
  float grabX_ = 0.f;
  float grabAngle_ = 0.f;
  bool grabbing_ = false;
};

/// The back key on the driving screen: pauses the trip, and on the pause panel resumes it.
class PauseKey : public eng::ComponentOf<PauseKey> {
 public:
  eng::Handle<game::GameManager> flow;
  void update() override;
};

/// A one-line help that stays until the player first drives the bus.
class KeyHelp : public eng::ComponentOf<KeyHelp> {
 public:
  static constexpr const char* kKeys = "Arrows/WASD drive, Space brake, G gear, H horn, C view, Esc pause";
  static constexpr const char* kTouch = "Hold GAS to drive, < > to steer, BRAKE to stop, VIEW for the seat";

  eng::Handle<eng::SceneObject> help;
  /// Its words: the keys, or the on-screen controls once the player plays by touch.
  eng::Handle<eng::Text> text;
  /// The kit's input, which knows when the player first drove.
  eng::Handle<eng::DrivingInput> input;
  void update() override;
};

/// Shows the saved cash as "$ 1234" in a label, every frame (the money format of every panel).
class CashLabel : public eng::ComponentOf<CashLabel> {
 public:
  eng::Handle<eng::Text> label;
  void update() override;
};

/// The showroom's words: the shown bus's name and what its button does ("BUY" or "SELECT").
class ShowroomLabels : public eng::ComponentOf<ShowroomLabels> {
 public:
  eng::Handle<game::StoreManager> store;
  eng::Handle<eng::Text> name;
  eng::Handle<eng::Text> action;
  /// Shown only while the bus is for sale, and only once it is owned.
  eng::Handle<eng::SceneObject> priceRow;
  eng::Handle<eng::SceneObject> ownedRow;
  void update() override;
};

/// The route list's button words: "DRIVE" for an open route, "UNLOCK $ 500" for a locked one.
class RouteButtonLabels : public eng::ComponentOf<RouteButtonLabels> {
 public:
  eng::Handle<game::LevelSelection> list;
  std::vector<eng::Handle<eng::Text>> labels;
  void update() override;
};

/// Shows a map icon only once the map has placed it on its panel and only while its object is
/// in play (a route's stops hide with the route). Sits outside the HUD, so it also keeps icons
/// registered while the HUD is hidden off the screen.
class MapIconVisibility : public eng::ComponentOf<MapIconVisibility> {
 public:
  eng::Handle<eng::SceneObject> mapPanel;
  void lateUpdate() override;
};

/// Lets a camera draw only one frame in `every` (the mini-map: its picture holds between
/// draws, and the whole city drawn a second time each frame costs more than the map is worth).
class SparseCamera : public eng::ComponentOf<SparseCamera> {
 public:
  eng::Handle<eng::Camera> camera;
  int every = 6;
  void lateUpdate() override;

 private:
  int frame_ = 0;
};

/// Turns its object slowly about the vertical axis (the showroom's turntable).
class Turntable : public eng::ComponentOf<Turntable> {
 public:
  float degreesPerSecond = 12.f;
  void update() override;
};

/// The bus's engine note: pitch follows the revolutions while the engine runs.
class EngineSound : public eng::ComponentOf<EngineSound> {
 public:
  eng::Handle<eng::AudioSource> source;
  void update() override;
};

/// A caption over the intro (the city's name while the driver walks to the bus): shown while
/// the shown bus still waits for its driver, gone once the driver is in.
class IntroCaption : public eng::ComponentOf<IntroCaption> {
 public:
  eng::Handle<eng::SceneObject> caption;
  void lateUpdate() override;

 private:
  eng::HeldTag bus_{eng::kPlayerTag};
};

/// On an upright screen the trip waits behind a "turn your phone" panel: driving (and the intro
/// and boarding around it) is laid out for a wide screen, the trip's panels (route list,
/// results, pause) for both. While the panel shows the trip's clock stands still and its sound
/// is paused; the moment the phone turns they go on. A panel that opens meanwhile (the back key's
/// pause) takes over, and the trip stays paused behind it.
class TurnPhoneGuard : public eng::ComponentOf<TurnPhoneGuard> {
 public:
  eng::Handle<game::GameManager> flow;
  eng::Handle<eng::SceneObject> panel;
  void update() override;
  bool holding() const { return holding_; }

 private:
  bool holding_ = false;
  float heldTimeScale_ = 1.f;
  bool heldAudioPaused_ = false;
};

/// Shows the bus's one-time instruction the first time the player drives off with passengers.
class InstructionCue : public eng::ComponentOf<InstructionCue> {
 public:
  void update() override;

 private:
  bool shown_ = false;
  eng::HeldTag bus_{eng::kPlayerTag};
};

}  // namespace content
