#pragma once
// The driving screen: countdown, dashboard with speed, gear and the comfort bar, the gear
// lever, pedals and steering (buttons or wheel, as the steering scheme says), the horn, pause,
// the steering-scheme switch, the mini-map panel with its icon templates, the bus's message
// panel and a one-line key help.
#include <vector>

#include "platform/scene/engine.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace game {
class LightAhead;
class RoadRulesJudge;
class TurnSignals;
class GameManager;
class MiniMapController;
}  // namespace game

namespace content {

class ViewSwitch;

/// How far the map camera sees either side of the bus, metres.
inline constexpr float kMapHalfView = 110.f;
/// The length the map's scale bar stands for, metres.
inline constexpr float kMapScaleMetres = 50.f;

struct HudParts {
  /// The HUD itself: the bus's gamePlayCanvas and the trip flow's MainCanvus. Built hidden; the
  /// bus shows it when it hands the controls over.
  eng::SceneObject* hud = nullptr;
  eng::Text* mins = nullptr;
  eng::Text* secs = nullptr;
  /// The bus's dialogue panel (hidden), with its label.
  eng::SceneObject* dialoguePanel = nullptr;
  eng::SceneObject* keyHelp = nullptr;
  game::MiniMapController* map = nullptr;
  eng::SceneObject* mapPanel = nullptr;
  /// Templates of the map icons (kept on the map's legend).
  eng::Image* busIcon = nullptr;
  eng::Image* stopIcon = nullptr;
  eng::Image* nextStopIcon = nullptr;
  /// The guidance: the dots of the way on the map, the next-stop line, the turn arrow.
  std::vector<eng::SceneObject*> wayDots;
  eng::Text* nextStopText = nullptr;
  eng::Image* turnArrow = nullptr;
  eng::Text* turnText = nullptr;
  eng::Button* horn = nullptr;
  eng::Button* pause = nullptr;
  /// Chase view and driver's seat; its ViewSwitch gets the camera rig once that is built.
  eng::Button* view = nullptr;
  ViewSwitch* viewSwitch = nullptr;
  /// The city's rules on the HUD: the turn signals and their arrows, the judge of the bus's
  /// driving with its notice line, the light ahead. Their traffic lights are set with the city.
  game::TurnSignals* signals = nullptr;
  game::RoadRulesJudge* judge = nullptr;
  game::LightAhead* lightAhead = nullptr;
  /// The time of day on the dashboard, set by the city's conditions.
  eng::Text* clock = nullptr;
};

/// Builds the HUD under `uiRoot` and binds its buttons to `flow` and to the HUD's own
/// components.
HudParts buildHud(eng::SceneObject& uiRoot, game::GameManager& flow);

}  // namespace content
