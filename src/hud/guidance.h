#pragma once
// Shows the player the way to the next stop: a line along the roads on the mini-map, the next
// stop's own icon there, a line of text naming the stop with its distance along the way, and
// an arrow for the next turn. The way is planned from wherever the bus stands (also after Next
// Trip, in the next city) and planned again when the bus leaves it.
//
// The next stop is the first stop while its green box shows, then the route's mid stops whose
// box still shows (in route order), then the final stop: the rule of data/next_stop.h, which
// the self-driving player follows too.
#include <memory>
#include <string>
#include <vector>

#include "data/way_line.h"
#include "hud/way_planner.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/held_tag.h"
#include "platform/vehicle/player_tag.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class GameController;

class Guidance : public eng::ComponentOf<Guidance> {
 public:
  enum class Goal { None, First, Mid, Final };

  /// Metres off the way (beyond how far off it began) at which it is planned again from where
  /// the bus stands.
  static constexpr float kOffWay = 10.f;
  /// Metres between the dots of the line on the map.
  static constexpr float kDotSpacing = 6.f;
  /// How far ahead a turn is announced, metres.
  static constexpr float kTurnRange = 300.f;
  /// A waiting box this far behind the bus at most, on its side of the street and facing its
  /// way, is reached by backing up, not by a way round the block.
  static constexpr float kBackUpRange = 100.f;

  // Scene references.
  std::shared_ptr<const WayPlanner> planner;
  eng::Handle<GameController> gameController;
  /// The map camera and the panel its picture fills.
  eng::Handle<eng::Camera> mapCamera;
  eng::Handle<eng::SceneObject> mapPanel;
  /// The dots of the line, children of the map panel, drawn under the map's icons.
  std::vector<eng::Handle<eng::SceneObject>> lineDots;
  /// A world object that stands on the next stop and carries its map icon (hidden when there
  /// is none).
  eng::Handle<eng::SceneObject> nextStopMarker;
  eng::Handle<eng::Text> nextStopText;
  eng::Handle<eng::Image> turnArrow;
  eng::Handle<eng::Text> turnText;
  /// Sprites of the turn arrow.
  std::string aheadSprite, leftSprite, rightSprite, backSprite;

  Goal goal() const { return goal_; }
  /// The stop being led to, or empty.
  const eng::Handle<eng::SceneObject>& target() const { return target_; }
  /// The planned way, from where it was last planned to the stop.
  const WayLine& way() const { return way_; }
  /// Metres left along the way, to the stop's reference point.
  float wayLeft() const { return way_.length() - along_; }
  /// What the player reads: metres along the way from the bus's leading end (its rear while
  /// backing up) to the nearest edge of the stop's green box; 0 once the bus reaches it.
  float boxGap() const { return boxGap_; }
  /// `metresToStop` (bus middle to the stop's middle) less the halves of both lengths, never
  /// below 0. The parking hint measures with the same rule.
  static float edgeGap(float metresToStop, float boxHalfLength, float busHalfLength);
  /// Half the length of a stop's green box (metres along the stop's heading), from its mesh;
  /// 0 when it has none.
  static float boxHalfLength(const eng::SceneObject& marker);
  /// Half the length of the bus (metres along its heading), from its collider; 0 without one.
  static float busHalfLength(const eng::SceneObject& bus);
  /// Times the way was planned since the scene began.
  int plans() const { return plans_; }
  Turn nextTurn() const { return turn_; }
  /// The stop lies just behind: the way is a straight line back to it.
  bool backingUp() const { return backingUp_; }

  /// The text line for a goal: "First stop, Madrid · 320 m", "Mid stop 1 of 2 · 420 m",
  /// "Final stop, London · 1.2 km".
  static std::string describe(Goal goal, int midNumber, int midCount, const std::string& place, float metres);
  /// Distances as a driver reads them, one rounding for every text: "7 m" (to the metre under
  /// 100 m), "340 m" (to 10 m), "1.2 km".
  static std::string distanceText(float metres);

  void update() override;
  void lateUpdate() override;
  void onDisable() override;

 private:
  struct Choice {
    Goal goal = Goal::None;
    eng::SceneObject* stop = nullptr;
    int midNumber = 0;
    int midCount = 0;
  };
  Choice chooseStop() const;
  void planFrom(const eng::SceneObject& bus, const eng::SceneObject& stop);
  /// Whether the stop is best reached backing up (see kBackUpRange); `wasBacking` keeps the
  /// answer steady near the box.
  static bool behindBus(const eng::SceneObject& bus, const eng::SceneObject& stop, bool wasBacking);
  void showTexts(const Choice& choice);
  /// Puts the next stop's map icon over every other.
  void iconOnTop();
  void drawLine();
  void hideLine();

  eng::HeldTag bus_{eng::kPlayerTag};
  Goal goal_ = Goal::None;
  eng::Handle<eng::SceneObject> target_;
  WayLine way_;
  float along_ = 0.f;
  float startGap_ = 0.f;  // metres from the bus to the way when it was planned, or less since
  glm::vec3 lastBus_{0.f};
  int plans_ = 0;
  Turn turn_;
  bool backingUp_ = false;
  float boxGap_ = 0.f;
};

}  // namespace game
