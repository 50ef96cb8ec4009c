#pragma once
// The guided driver: a player who finds the way only by what the guidance puts on the screen.
// It reads the dots of the way on the heading-up mini-map (with the map's scale bar), the next
// stop's icon, the next-stop line with its distance and the turn arrow, turns them back into
// places around its own bus, and follows them. It never plans a way of its own.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "autopilot/driving.h"
#include "autopilot/path.h"
#include "autopilot/scene_view.h"
#include "autopilot/screen.h"

namespace autopilot {

struct GuidanceWords {
  Names mapPanel{"MapPanel"};
  Names wayDot{"WayDot"};
  Names scaleBar{"MapScale"};
  Names scaleWord{"MapScaleWord"};
  Names nextStopIcon{"NextStopIcon(Clone)", "NextStopIcon"};
  Names legend{"Legend"};
  Names nextStopLine{"NextStop"};
  Names turnArrow{"TurnArrow"};
  Names turnDistance{"TurnDistance"};
};

/// The guidance as read off the screen, in world metres around the bus.
struct SeenGuidance {
  /// The way's dots in order along it, nearest first.
  std::vector<glm::vec3> way;
  /// Where the next stop's icon stands, when it is inside the map (not pinned to its edge).
  std::optional<glm::vec3> nextStop;
  /// The next-stop line ("Mid stop 1 of 2 · 420 m") and the distance it gives, metres.
  std::string line;
  std::optional<float> metresLeft;
  /// The turn arrow's picture and the distance beside it (empty when it points straight on).
  std::string turnSprite;
  std::optional<float> turnMetres;

  bool shown() const { return !line.empty(); }
};

/// Reads the guidance from `screen` for a bus standing as `bus` says (the map is centred on it
/// and turned with it). Empty when the map or the guidance is not on screen.
SeenGuidance readGuidance(const Screen& screen, const BusState& bus, const GuidanceWords& words = {});

class GuidedDriver {
 public:
  /// Seconds between two readings of the map.
  static constexpr float kReadEvery = 0.25f;

  /// Sets `driver` on the way the screen shows. False when there is nothing to follow.
  bool steer(const Screen& screen, const BusState& bus, const std::vector<SeenStop>& stops, DriveController& driver, float dt);
  void reset() { sinceRead_ = kReadEvery; line_.clear(); }
  const SeenGuidance& seen() const { return seen_; }

 private:
  SeenGuidance seen_;
  float sinceRead_ = kReadEvery;
  std::string line_;
  GuidanceWords words_;
};

}  // namespace autopilot
